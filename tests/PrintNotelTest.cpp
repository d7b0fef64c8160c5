/*
 * Prints notels through the fake platform's printer dialog and checks the PDF files that result.
 * Each dialog call in the fixture raises dialogs_ and then either cancels or hands back an A4
 * high-resolution PDF printer. Files are numbered by that count, so each print lands in its own
 * file and LastPdf names the newest. Pages are counted by scanning the PDF for page objects, and
 * page text is read with pdftotext when it is installed; without it the text checks are skipped. A
 * last test opens the program's own printer dialog and closes it from a timer.
 */
#include "QuillmarkPrintNotel.h"
#include "QuillmarkWorkspaceMouse.h"
#include "support/EditorApp.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Prints go to PDF files through the fake printer dialog; the pages are counted in the file.
class PrintNotelTest : public EditorAppTest {
  protected:
    void SetUp() override {
        EditorAppTest::SetUp();
        platform().printerAnswer = [this]() -> std::unique_ptr<QPrinter> {
            ++dialogs_;
            // Returning null is how the fake dialog reports a cancel. The counter has already
            // risen, so a cancelled print still counts as one dialog.
            if (cancel_) return nullptr;
            auto printer = MakePrinter();
            // Numbering by dialog count keeps the files of earlier prints intact, so later prints
            // in a test can be told apart.
            printer->setOutputFileName(folder_.Path(QStringLiteral("druck%1.pdf").arg(dialogs_)));
            return printer;
        };
    }

    static std::unique_ptr<QPrinter> MakePrinter() {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return printer;
    }

    // Meaningful only after a dialog: with dialogs_ at 0 it names druck0.pdf, which no print
    // writes.
    QString LastPdf() const { return folder_.Path(QStringLiteral("druck%1.pdf").arg(dialogs_)); }

    static int PageCount(const QByteArray& pdf) {
        // The lookahead skips /Pages, the page tree node, so only leaf pages count. Latin-1 turns
        // each byte into one character, so binary streams cannot break the scan.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        return int(QString::fromLatin1(pdf).count(page));
    }

    // The text of one page of a PDF, when the PDF tools are installed.
    static std::optional<QString> PageText(const QString& pdf, int page) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty()) return std::nullopt;
        QProcess process;
        // -f and -l with the same number limit the output to one page, and "-" sends the text to
        // standard output.
        process.start(tool, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                             QString::number(page), pdf, QStringLiteral("-")});
        // A run that lasts past 30 seconds is treated like a missing tool.
        if (!process.waitForFinished(30000)) return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Numbered lines enough for two and a half pages in the standard font, ending in "ENDE".
    static QString TwoAndAHalfPages() {
        auto printer = MakePrinter();
        // The metrics use the printer as paint device, so the line spacing is in the same units as
        // printer->height().
        const QFontMetricsF metrics(App().standardFont, printer.get());
        // For example, 60 lines per page gives 150 numbered lines plus ENDE, which fills two pages
        // and half of a third.
        const int perPage = int(printer->height() / metrics.lineSpacing());
        QStringList lines;
        for (int i = 0; i < perPage * 5 / 2; ++i)
            lines << QStringLiteral("Zeile %1").arg(i + 1);
        lines << QStringLiteral("ENDE");
        return lines.join(QStringLiteral("\r\n"));
    }

    int dialogs_ = 0;
    bool cancel_ = false;
};

TEST_F(PrintNotelTest, AnEmptyNotelPrintsOneBlankPageUnderTheJobName) {
    // An empty content still goes through the dialog and produces a page.
    const int a = AddWithContent(QStringLiteral("Leer"), QString());
    PrintNotel(a);
    ASSERT_EQ(dialogs_, 1);
    const QByteArray pdf = ReadAll(LastPdf());
    EXPECT_EQ(PageCount(pdf), 1);
    // The job name is the document's title, written as UTF-16.
    QByteArray title("\xFE\xFF", 2);
    for (const char c : QByteArray("RTF Printing"))
        title.append('\0').append(c);
    // Either the UTF-16 form or the plain form of the title is accepted.
    EXPECT_TRUE(pdf.contains(title) || pdf.contains("RTF Printing"));
}

TEST_F(PrintNotelTest, AContentOfThreePagesPrintsThreePagesEndingWithItsEnd) {
    const int a = AddWithContent(QStringLiteral("Lang"), TwoAndAHalfPages());
    PrintNotel(a);
    EXPECT_EQ(PageCount(ReadAll(LastPdf())), 3);
    // Text checks run only when pdftotext is available; the page count above holds either way.
    if (const auto first = PageText(LastPdf(), 1)) {
        EXPECT_TRUE(first->contains(QStringLiteral("Zeile 1\n")));
        const auto last = PageText(LastPdf(), 3);
        ASSERT_TRUE(last.has_value());
        EXPECT_TRUE(last->contains(QStringLiteral("ENDE")));
        EXPECT_FALSE(last->contains(QStringLiteral("Zeile 1\n")));
    }
    // When a screenshot folder is given and pdftoppm exists, the first page is rendered to a 50
    // dpi PNG; nothing is checked on it.
    const QByteArray shots = qgetenv("QUILLMARK_SCREENSHOT_DIR");
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!shots.isEmpty() && !pdftoppm.isEmpty())
        QProcess::execute(
            pdftoppm,
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), LastPdf(),
             QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("printed-page-1"))});
}

TEST_F(PrintNotelTest, AnOpenEditorPrintsItsUnsavedTextAndAClosedOneTheStoredContent) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("gespeichert"));
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    // The editor text differs from the stored content, so the page count tells which of the two
    // was printed.
    SetEditorText(editor->text, TwoAndAHalfPages());
    ASSERT_TRUE(ChooseEditorItem(editor, "Datei", CMD_EDITOR_PRINT));
    ASSERT_EQ(dialogs_, 1);
    EXPECT_EQ(PageCount(ReadAll(LastPdf())), 3);
    EXPECT_EQ(ContentOf(a), QStringLiteral("gespeichert")) << "printing hands nothing back";

    SetEditorText(editor->text, QStringLiteral("getippt"));
    ASSERT_TRUE(ClickTool(editor, CMD_EDITOR_PRINT));
    ASSERT_EQ(dialogs_, 2);
    EXPECT_EQ(PageCount(ReadAll(LastPdf())), 1);
    if (const auto text = PageText(LastPdf(), 1)) {
        EXPECT_TRUE(text->contains(QStringLiteral("getippt")));
    }

    CloseEditor(a);
    SelectNotelById(a);
    // The stored content is set again after closing, so this print must show it and not the
    // editor's last text.
    CurrentNotel()->content = QStringLiteral("gespeichert");
    PrintNotel(a);
    ASSERT_EQ(dialogs_, 3);
    if (const auto text = PageText(LastPdf(), 1)) {
        EXPECT_TRUE(text->contains(QStringLiteral("gespeichert")));
    }
}

TEST_F(PrintNotelTest, CancellingTheDialogPrintsNothing) {
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Text"));
    cancel_ = true;
    PrintNotel(a);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(QFileInfo::exists(LastPdf()));
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(PrintNotelTest, TheWorkspacePopupPrintsTheNotelItWasOpenedOn) {
    AddNotel(100, 100, QStringLiteral("A"), QString(), 0, 0, QStringLiteral("Inhalt"), -1, -1);
    RedrawWorkspace();
    // (110, 110) lies inside the notel placed at (100, 100), so the popup belongs to that notel.
    QMenu* menu = OpenNotelPopupAt(QPoint(110, 110));
    ASSERT_NE(menu, nullptr);
    Click(menu, Item(menu, CMD_PRINT));
    ASSERT_EQ(dialogs_, 1);
    EXPECT_EQ(PageCount(ReadAll(LastPdf())), 1);

    // No notel selected, or one that is not in the store: nothing.
    App().selectedNotelId = -1;
    // Neither -1 nor an id absent from the store opens a dialog, and neither ends the program.
    PrintNotel(-1);
    PrintNotel(4711);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(platform().terminateCalls, 0);
}

TEST_F(PrintNotelTest, MarginsNarrowThePrintedAreaAndImpossibleOnesUseTheWholePage) {
    QTextEdit text;
    text.setFont(App().standardFont);
    SetEditorText(&text, TwoAndAHalfPages());
    // PrintRichText returns the number of pages printed; with no margins the text takes 3 pages.
    EXPECT_EQ(PrintRichText(nullptr, &text, 0, 0, 0, 0), 3);
    EXPECT_GT(PrintRichText(nullptr, &text, 1, 1, 3, 3), 3) << "less room, more pages";
    // Margins too large for the page are dropped, so 20, 20 prints like no margins and gives 3
    // pages in druck3.pdf.
    EXPECT_EQ(PrintRichText(nullptr, &text, 0, 0, 20, 20), 3);
    EXPECT_EQ(PageCount(ReadAll(LastPdf())), 3);
    cancel_ = true;
    // A cancelled dialog prints nothing and returns 0.
    EXPECT_EQ(PrintRichText(nullptr, &text, 0, 0, 0, 0), 0);
}

} // namespace

namespace {

// The program's own printer dialog, answered by the test: without an installed printer it
// still offers printing to a PDF file.
TEST(PrinterSetupTest, TheDialogOffersPrintingToAPdfFile) {
    // With no fake platform installed, CurrentPlatform() is the program's own, so PrinterSetup
    // shows its real dialog.
    InstallPlatform(nullptr);
    QStringList choices;
    // PrinterSetup blocks in the dialog's modal loop, so the zero timer fires inside that loop. It
    // collects the items of every combo box and then closes the dialog.
    QTimer::singleShot(0, [&choices] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                choices << box->itemText(i);
        dialog->close();
    });
    EXPECT_EQ(CurrentPlatform().PrinterSetup(nullptr), nullptr) << "closing it is a cancel";
    EXPECT_TRUE(choices.join(QLatin1Char('|')).contains(QStringLiteral("PDF")))
        << choices.join(QLatin1Char('|')).toStdString();
}

} // namespace
