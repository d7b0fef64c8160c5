// Exporting the compiled text from the compilation window, read back from the written files.
#include "CompilationExport.h"
#include "Func_Compilations.h"
#include "Platform.h"
#include "QuillmarkProject.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstring>
#include <set>
#include <zlib.h>

namespace {

// One member of a zip file, enough to read what an OpenDocument writer stores (stored or
// deflated members, no zip64).
QByteArray ZipMember(const QByteArray& zip, const QByteArray& name) {
    // Reads a little-endian 16-bit value. An offset outside the array gives 0 instead of reading
    // past the end, so a damaged or truncated zip makes the lookups below fail softly and the
    // function returns an empty array.
    auto u16 = [&zip](qsizetype at) -> quint32 {
        if (at < 0 || at + 2 > zip.size())
            return 0;
        return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8;
    };
    // The low half comes from `at` and the high half from `at + 2`, which is the zip's
    // little-endian 32-bit order.
    auto u32 = [&](qsizetype at) -> quint32 { return u16(at) | u16(at + 2) << 16; };
    // The end-of-central-directory record is searched from the back, because it sits at the end of
    // the file after all members and the central directory.
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    // Offset 16 of the end record holds where the central directory starts, and offset 10 (read in
    // the loop) holds its total entry count.
    qsizetype at = u32(end + 16);
    // The loop also stops when the central-header signature is not found at `at`, so a bad offset
    // ends the walk instead of misreading data as entries.
    for (quint32 i = 0, count = u16(end + 10); i < count && u32(at) == 0x02014b50; ++i) {
        // Fields of the central directory header: compression method at 10, compressed size at 20,
        // uncompressed size at 24, name length at 28, and the local header's offset at 42. The
        // name itself starts at 46.
        const quint32 method = u16(at + 10);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint32 nameLength = u16(at + 28);
        const qsizetype local = u32(at + 42);
        if (zip.mid(at + 46, nameLength) == name) {
            // The data follows the 30-byte local header plus that header's own name and extra
            // lengths, which can differ from the central copy. Example: a local header at 0 for
            // "mimetype" (8 bytes, no extra) puts the data at 38.
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            const QByteArray raw = zip.mid(data, packed);
            // Method 0 means stored, so the raw bytes are the member itself.
            if (method == 0)
                return raw;
            // The output is sized to the uncompressed size from the central header, so inflating
            // into it needs no growing.
            QByteArray out(qsizetype(size), '\0');
            z_stream stream;
            std::memset(&stream, 0, sizeof stream);
            // Negative window bits make zlib expect a raw deflate stream with no zlib header,
            // which is how zip stores method 8. Any other method gives an empty array.
            if (method != 8 || inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return {};
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
            stream.avail_in = uInt(raw.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            // A single Z_FINISH call must reach Z_STREAM_END. If the stream is cut short or does
            // not fit in `size` bytes, the result is empty.
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            return result == Z_STREAM_END ? out : QByteArray();
        }
        // The next central header follows the 46 fixed bytes, the name, the extra field (length at
        // 30) and the comment (length at 32).
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return {};
}

// The paragraphs and headings of an OpenDocument text's content.xml, spaces and tabs written
// out as the writer encoded them.
QStringList OdtParagraphs(const QByteArray& contentXml) {
    QStringList paragraphs;
    QXmlStreamReader xml(contentXml);
    // Counts open p/h elements, so a paragraph nested in another appends to the outer entry. Only
    // the outermost one starts a new string.
    int depth = 0; // inside a paragraph or heading
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            // name() is the local name, so the "text:" prefix of the OpenDocument elements is not
            // compared.
            if (name == u"p" || name == u"h") {
                if (depth++ == 0)
                    paragraphs << QString();
            } else if (depth > 0 && name == u"s") {
                // text:c holds the number of spaces a single s element stands for. Missing or zero
                // gives one space, as in text:c="3" giving three spaces.
                const int count = xml.attributes().value(QLatin1String("text:c")).toInt();
                paragraphs.back() += QString(count > 0 ? count : 1, QLatin1Char(' '));
            } else if (depth > 0 && name == u"tab") {
                paragraphs.back() += QLatin1Char('\t');
            } else if (depth > 0 && name == u"line-break") {
                paragraphs.back() += QLatin1Char('\n');
            }
        } else if (xml.isEndElement() && (name == u"p" || name == u"h")) {
            --depth;
        } else if (xml.isCharacters() && depth > 0) {
            // Text outside any paragraph, such as whitespace between elements, is ignored.
            paragraphs.back() += xml.text();
        }
    }
    // A parse error fails the test, but the paragraphs read up to that point are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return paragraphs;
}

class CompilationExportTest : public RunningAppTest {
protected:
    void SetUp() override {
        // The base class must set up first, because the notels are added to the running app it
        // prepares.
        RunningAppTest::SetUp();
        // Umlauts and typographic quotes, a tab-indented line, a line that starts like a
        // numbered list; a title full of Markdown's special characters; an empty notel.
        const int a = AddNotel(
            100, 100, QStringLiteral("Die Überfahrt"), QStringLiteral("Anna verlässt Köln."), 0, 0,
            QStringLiteral("Der Zug fährt um 6 Uhr.\r\n\t„Wohin?“, fragt sie.\r\n1984. Ein Jahr – "
                           "kein Roman."),
            -1, -1);
        // This notel has an empty description, so each format shows how an empty field is written.
        const int b =
            AddNotel(300, 100, QStringLiteral("Kapitel *1*: <Ende> & [Anfang] _#_"), QString(), 0,
                     0, QStringLiteral("- keine Liste\r\n# kein Titel"), -1, -1);
        // A notel with both fields empty, whose title is the only text it brings.
        const int c =
            AddNotel(500, 100, QStringLiteral("Leer"), QString(), 0, 0, QString(), -1, -1);
        // Added in this order, which is the order every expected export below follows.
        for (int id : {a, b, c})
            AddToCompilation(id);
        // F8 opens the compilation window. The test waits up to 2000 ms for it to become visible
        // before looking up its children.
        QTest::keyClick(window_, Qt::Key_F8);
        ASSERT_TRUE(QTest::qWaitFor([] { return Window() && Window()->isVisible(); }, 2000));
        // These clicks toggle the two boxes, and the expected texts below include both
        // descriptions and contents.
        for (const char* box : {"takeDescriptions", "takeContents"})
            ClickBox(Child<QCheckBox>(box));
    }

    static QWidget* Window() { return App().compilationWindow; }
    template <typename T> static T* Child(const char* name) {
        return Window()->findChild<T*>(QString::fromLatin1(name));
    }
    static void ClickBox(QCheckBox* box) {
        // A fatal assertion in a helper only returns from the helper, so the calling test
        // continues after a missing widget.
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    static void ClickButton(const char* name) {
        auto* button = Child<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Clicks "Export…" and answers the file requester with `answer` (empty: cancel).
    void ExportAs(const QString& answer) {
        // The answer is queued before the click, because the requester is asked while the click is
        // handled.
        platform().requesterAnswers.push_back(answer);
        ClickButton("exportButton");
    }
    QByteArray ExportedFile(const QString& name) {
        const QString path = folder_.Path(name);
        ExportAs(path);
        // The streamed message is only evaluated when the expectation fails, so front() is read
        // only when a message exists.
        EXPECT_TRUE(platform().messages.empty()) << platform().messages.front().text.toStdString();
        QFile file(path);
        // If opening fails, readAll() on the unopened file gives an empty array, so the caller's
        // comparison fails as well.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
};

TEST_F(CompilationExportTest, PlainTextIsTheCompiledTextInUtf8WithLinuxLineBreaks) {
    SaveScreenshot(QStringLiteral("compilation-export.png"), Window());
    // Each ticked field becomes its own lines, even when empty, and titles are left out. After
    // notel a's four lines, b's empty description gives the lone "\n", then b's two content lines
    // follow, and c's two empty fields give the final "\n\n". The CRLF breaks in the source text
    // come out as "\n".
    const QByteArray expected = "Anna verl\xC3\xA4sst K\xC3\xB6ln.\n"
                                "Der Zug f\xC3\xA4hrt um 6 Uhr.\n"
                                "\t\xE2\x80\x9EWohin?\xE2\x80\x9C, fragt sie.\n"
                                "1984. Ein Jahr \xE2\x80\x93 kein Roman.\n"
                                "\n"
                                "- keine Liste\n"
                                "# kein Titel\n"
                                "\n"
                                "\n";
    EXPECT_EQ(ExportedFile(QStringLiteral("roman.txt")), expected);
    // Exporting compiles nothing into the project.
    for (const Notel& n : Project().notels)
        EXPECT_NE(n.type, COMPILATION_NOTEL_TYPE);

    // After "Neu Kompilieren" the compilation notel holds the same text.
    ClickButton("compileButton");
    // After compiling, this finds the notel the compile created rather than making a new one.
    const int id = FindOrCreateCompilationNotel();
    QString compiled = Get(id).content;
    // The compilation notel stores CRLF breaks, so they are turned into LF before comparing with
    // the exported bytes.
    EXPECT_EQ(compiled.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8(), expected);
}

TEST_F(CompilationExportTest, MarkdownHasTheTitlesAsHeadingsAndEveryLineAsItsOwnParagraph) {
    // Titles become "# " headings, and every non-empty line is a paragraph separated by a blank
    // line. Empty fields leave nothing, so c gives only "# Leer". The leading tab is gone, and
    // "1984." is escaped so it is not read as a numbered list.
    const QByteArray expected = "# Die \xC3\x9C"
                                "berfahrt\n"
                                "\n"
                                "Anna verl\xC3\xA4sst K\xC3\xB6ln.\n"
                                "\n"
                                "Der Zug f\xC3\xA4hrt um 6 Uhr.\n"
                                "\n"
                                "\xE2\x80\x9EWohin?\xE2\x80\x9C, fragt sie.\n"
                                "\n"
                                "1984\\. Ein Jahr \xE2\x80\x93 kein Roman.\n"
                                "\n"
                                "# Kapitel \\*1\\*: \\<Ende\\> \\& \\[Anfang\\] \\_\\#\\_\n"
                                "\n"
                                "\\- keine Liste\n"
                                "\n"
                                "\\# kein Titel\n"
                                "\n"
                                "# Leer\n";
    EXPECT_EQ(ExportedFile(QStringLiteral("roman.md")), expected);
}

TEST_F(CompilationExportTest, OpenDocumentHoldsEachTitleAndEveryLineAsAParagraph) {
    const QByteArray odt = ExportedFile(QStringLiteral("roman.odt"));
    // The mimetype member must hold exactly the OpenDocument text type.
    EXPECT_EQ(ZipMember(odt, "mimetype"), "application/vnd.oasis.opendocument.text");
    const QByteArray content = ZipMember(odt, "content.xml");
    ASSERT_FALSE(content.isEmpty());
    // Unlike Markdown, empty fields stay as empty paragraphs: one for b's description and two for
    // c, and the tab is kept. Each title is a paragraph of its own ahead of its fields.
    const QStringList expected = {
        QStringLiteral("Die Überfahrt"),
        QStringLiteral("Anna verlässt Köln."),
        QStringLiteral("Der Zug fährt um 6 Uhr."),
        QStringLiteral("\t„Wohin?“, fragt sie."),
        QStringLiteral("1984. Ein Jahr – kein Roman."),
        QStringLiteral("Kapitel *1*: <Ende> & [Anfang] _#_"),
        QString(),
        QStringLiteral("- keine Liste"),
        QStringLiteral("# kein Titel"),
        QStringLiteral("Leer"),
        QString(),
        QString(),
    };
    EXPECT_EQ(OdtParagraphs(content), expected);
    // The texts are set in the standard font, which a word processor finds by its name.
    const QByteArray family = "fo:font-family=\"" + App().standardFont.family().toUtf8() + '"';
    EXPECT_TRUE(content.contains(family)) << content.toStdString();
}

TEST_F(CompilationExportTest, PdfShowsTheTitlesAndTextsInOrder) {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The PDF is checked through its extracted text, so without that tool the test is skipped
    // rather than failed.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QByteArray pdf = ExportedFile(QStringLiteral("roman.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QProcess process;
    process.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                              folder_.Path(QStringLiteral("roman.pdf")), QStringLiteral("-")});
    // pdftotext gets 30 seconds. Its output goes to standard output because "-" is given as the
    // output file.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    // Each search starts where the previous match ended, so the lines must appear in this order
    // and not merely somewhere in the text.
    qsizetype from = 0;
    for (const QString& line :
         {QStringLiteral("Die Überfahrt"), QStringLiteral("Anna verlässt Köln."),
          QStringLiteral("Der Zug fährt um 6 Uhr."), QStringLiteral("„Wohin?“, fragt sie."),
          QStringLiteral("1984. Ein Jahr – kein Roman."),
          QStringLiteral("Kapitel *1*: <Ende> & [Anfang] _#_"), QStringLiteral("- keine Liste"),
          QStringLiteral("# kein Titel"), QStringLiteral("Leer")}) {
        const qsizetype at = text.indexOf(line, from);
        EXPECT_GE(at, from) << line.toStdString() << "\nin:\n" << text.toStdString();
        // On a miss `from` stays put, so one missing line is reported alone and does not make
        // every later line fail.
        if (at >= 0)
            from = at + line.size();
    }
}

TEST_F(CompilationExportTest, TheRequesterOffersTheFourFormatsUnderTheProjectsName) {
    struct Case {
        QString currentFile;
        QString defaultName;
    };
    // Without a current file the name is "Kompilierung.txt". Otherwise the project file's folder
    // and name are kept with only the last suffix replaced, so "plan.v2.nxl" becomes
    // "plan.v2.txt".
    const Case cases[] = {
        {QString(), QStringLiteral("Kompilierung.txt")},
        {QStringLiteral("/home/anna/Romane/Die Reise.nxl"),
         QStringLiteral("/home/anna/Romane/Die Reise.txt")},
        {QStringLiteral("plan.v2.nxl"), QStringLiteral("plan.v2.txt")},
    };
    for (const Case& c : cases) {
        App().currentFile = c.currentFile;
        // Each case cancels, so only the question asked is recorded and nothing is written.
        ExportAs(QString()); // cancel
        ASSERT_FALSE(platform().requesters.empty());
        const RequesterRecord& asked = platform().requesters.back();
        EXPECT_TRUE(asked.save);
        EXPECT_EQ(asked.defaultName, c.defaultName);
        EXPECT_EQ(RequesterFilter(asked.pattern),
                  QStringLiteral("Text-Datei (*.txt);;Markdown (*.md);;OpenDocument-Text (*.odt);;"
                                 "PDF-Dokument (*.pdf)"));
    }
    // A cancel writes nothing and says nothing.
    EXPECT_TRUE(platform().messages.empty());
    // Only *.txt files are checked, because the default names offered are all .txt.
    EXPECT_TRUE(QDir(folder_.Path()).entryList({QStringLiteral("*.txt")}).isEmpty());
}

TEST_F(CompilationExportTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeftBehind) {
    // Writing a file inside "Ordner" creates it as a folder, so the second case asks to write a
    // file where a directory already stands.
    folder_.Write(QStringLiteral("Ordner/dabei.txt"), "x");
    const QString cases[] = {
        folder_.Path(QStringLiteral("fehlt/roman.txt")), // a folder that does not exist
        folder_.Path(QStringLiteral("Ordner")),          // a folder in place of the file
        folder_.Path(QStringLiteral("fehlt/roman.pdf")),
        folder_.Path(QStringLiteral("fehlt/roman.odt")),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // Cleared per case so that each failed export must produce exactly one message of its own.
        platform().messages.clear();
        ExportAs(path);
        ASSERT_EQ(platform().messages.size(), 1u);
        EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
        // Only the start of the message is fixed: the text, the path and a line break. What
        // follows is not checked.
        EXPECT_TRUE(platform().messages[0].text.startsWith(
            QStringLiteral("Datei konnte nicht geschrieben werden: ") + path + QLatin1Char('\n')))
            << platform().messages[0].text.toStdString();
    }
    // A failed export must not create the missing parent folder.
    EXPECT_FALSE(folder_.Exists(QStringLiteral("fehlt")));
    // The folder must still hold only its original file, so no partial or temporary file is left
    // behind.
    EXPECT_EQ(QDir(folder_.Path(QStringLiteral("Ordner"))).entryList(QDir::Files),
              QStringList{QStringLiteral("dabei.txt")});
}

TEST_F(CompilationExportTest, ExportingOverAFileReplacesIt) {
    // The old file is longer than the export, and the sample texts contain no 'x'. Any 'x' left
    // would show that the old content was only partly overwritten.
    folder_.Write(QStringLiteral("roman.md"), QByteArray(10000, 'x'));
    const QByteArray md = ExportedFile(QStringLiteral("roman.md"));
    EXPECT_TRUE(md.startsWith("# Die \xC3\x9C"));
    EXPECT_FALSE(md.contains('x'));
}

// The sample project of the README's pictures loads whole, and its compilation exports.
class SampleProjectTest : public RunningAppTest {};

TEST_F(SampleProjectTest, LoadsWithEveryEntryAndConnectionNamingANotel) {
    // SOURCE_ROOT_DIR comes from the build, so the sample is read from the source tree.
    OpenProjectFile(QStringLiteral(SOURCE_ROOT_DIR "/docs/sample/Die-Nachtfaehre.nxl"));
    EXPECT_TRUE(platform().messages.empty());
    const ProjectState& project = Project();
    ASSERT_GE(project.notels.size(), 12u);
    std::set<int> ids;
    for (const Notel& n : project.notels)
        ids.insert(n.id);
    for (const Notel& n : project.notels)
        EXPECT_TRUE(n.connect_id == -1 || ids.count(n.connect_id)) << n.title.toStdString();
    ASSERT_FALSE(project.compilationEntries.empty());
    for (const CompilationEntry& e : project.compilationEntries)
        EXPECT_TRUE(ids.count(e.notelId)) << e.notelId;
    const std::vector<CompiledSection> sections = CompiledSections();
    // One compiled section per compilation entry.
    EXPECT_EQ(sections.size(), project.compilationEntries.size());
    const QString md = QString::fromUtf8(CompiledMarkdown(sections));
    EXPECT_TRUE(md.startsWith(QStringLiteral("# Kapitel 1: Die letzte Fähre\n")))
        << md.toStdString();
}

// The program's own save requester: a name typed without a suffix takes the chosen filter's,
// so the file is of the kind the user chose.
class SaveRequesterTest : public QuillmarkTest {};

// The poll below expects a QFileDialog to become the active modal widget when SaveFileRequester
// runs.
TEST_F(SaveRequesterTest, ANameWithoutSuffixGetsTheChosenFiltersSuffix) {
    WorkingFolder folder(WorkingFolder::Empty);
    InstallPlatform(nullptr);
    struct Case {
        int filterSteps; // Down presses in the file type box, from the first filter
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {3, "roman", "roman.pdf"},
        {1, "roman", "roman.md"},
        {0, "roman", "roman.txt"},
        {2, "roman.txt", "roman.txt"}, // a name with a suffix keeps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool answered = false;
        // The requester runs modally inside SaveFileRequester, so the dialog is driven from a 10
        // ms timer that fires while it is open.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || answered)
                return;
            // Set before acting, so later timer ticks while the dialog closes do not type into it
            // again.
            answered = true;
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Rejecting ends the modal loop, so missing widgets fail the path check instead of
            // leaving the test waiting.
            if (!types || !name) {
                dialog->reject();
                return;
            }
            // Down presses move from the first filter. In the pattern's order, 1 is Markdown and 3
            // is PDF.
            for (int i = 0; i < c.filterSteps; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            // Selecting first replaces the default name with the typed one.
            name->selectAll();
            QTest::keyClicks(name, QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        poll.start(10);
        // The pattern lists description|pattern pairs separated by "|", in the order the Down
        // presses count.
        const QString path = CurrentPlatform().SaveFileRequester(
            QStringLiteral("Kompilierung exportieren"),
            QStringLiteral("Text-Datei (*.txt)|*.txt|Markdown (*.md)|*.md|"
                           "OpenDocument-Text (*.odt)|*.odt|PDF-Dokument (*.pdf)|*.pdf"),
            folder.Path(QStringLiteral("Kompilierung.txt")));
        EXPECT_TRUE(answered);
        EXPECT_EQ(path, folder.Path(QString::fromUtf8(c.expected)));
    }
}

// The pieces below the window.

TEST(CompilationExport, TheSuffixChoosesTheFormat) {
    // The last suffix decides, without regard to case, and "Markdown" counts like "md". No suffix,
    // an unknown one, or a suffix on a folder name gives plain text.
    const std::pair<const char*, ExportFormat> cases[] = {
        {"a.txt", ExportFormat::PlainText},
        {"a.TXT", ExportFormat::PlainText},
        {"a.md", ExportFormat::Markdown},
        {"Roman.Markdown", ExportFormat::Markdown},
        {"a.odt", ExportFormat::OpenDocument},
        {"/x/b.ODT", ExportFormat::OpenDocument},
        {"a.pdf", ExportFormat::Pdf},
        {"a.b.Pdf", ExportFormat::Pdf},
        {"ohne", ExportFormat::PlainText},
        {"a.pdf.txt", ExportFormat::PlainText},
        {"ordner.pdf/a", ExportFormat::PlainText},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(ExportFormatForPath(QString::fromUtf8(path)), format) << path;
}

TEST(CompilationExport, MarkdownEscapingKeepsTextLiteral) {
    // Inline marks such as * _ ` [ ] < > & ~ and backslash are escaped anywhere. Block marks (# -
    // + = >, or a number followed by "." or ")") are escaped only at the start of the text, and
    // there only the first character of "===" is. "Seite 1. Mai" and "3-2-1" stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"Schlicht", "Schlicht"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x9Ehier\xE2\x80\x9C",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x80\x9Ehier\xE2\x80\x9C"},
        {"*fett* und _kursiv_", "\\*fett\\* und \\_kursiv\\_"},
        {"a\\b `code`", "a\\\\b \\`code\\`"},
        {"[Link](x) <b>", "\\[Link\\](x) \\<b\\>"},
        {"Tom & Jerry ~~", "Tom \\& Jerry \\~\\~"},
        {"Titel #", "Titel \\#"},
        {"# Kein Titel", "\\# Kein Titel"},
        {"- Gedanke", "\\- Gedanke"},
        {"+ plus", "\\+ plus"},
        {"===", "\\==="},
        {"---", "\\---"},
        {"> Zitat", "\\> Zitat"},
        {"1. Mai", "1\\. Mai"},
        {"12) Punkt", "12\\) Punkt"},
        {"Seite 1. Mai", "Seite 1. Mai"},
        {"3-2-1", "3-2-1"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(EscapeMarkdown(QString::fromUtf8(text)), QString::fromUtf8(escaped)) << text;
}

TEST(CompilationExport, RequesterSuffixFollowsTheFilter) {
    // The suffix is taken from the first pattern in the parentheses. A wildcard suffix, a bare "*"
    // or no pattern gives an empty suffix.
    const std::pair<const char*, const char*> cases[] = {
        {"PDF-Dokument (*.pdf)", "pdf"},
        {"Quillmark-File (*.nxl)", "nxl"},
        {"Markdown (*.md *.markdown)", "md"},
        {"Alle Dateien (*.*)", ""},
        {"Alles (*)", ""},
        {"Ohne Muster", ""},
    };
    for (const auto& [filter, suffix] : cases)
        EXPECT_EQ(RequesterFilterSuffix(QString::fromUtf8(filter)), QString::fromUtf8(suffix))
            << filter;
}

} // namespace
