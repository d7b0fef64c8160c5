#include "QuillmarkPrintNotel.h"

#include "EditorFunctions.h"
#include "Func_Notels.h"
#include "Platform.h"
#include "QuillmarkEditor.h"
#include "QuillmarkStructures.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace {

constexpr int kTwipsPerInch = 1440;

} // namespace

void PrintNotel(int id) {
    if (NotelEditor* editor = EditorOf(FindEditorWindow(id))) {
        PrintRichText(editor->window, editor->text, 0, 0, 0, 0);
        return;
    }
    if (!NotelExists(id)) return;
    SelectNotelById(id);
    QTextEdit* hidden = App().hiddenRichEdit;
    // Without a main window (and so without its hidden control) a control of our own does.
    std::unique_ptr<QTextEdit> own;
    if (!hidden) {
        own = std::make_unique<QTextEdit>();
        hidden = own.get();
    }
    hidden->clear();
    hidden->setFont(App().standardFont);
    SetEditorText(hidden, CurrentNotel()->content);
    PrintRichText(App().mainWindow, hidden, 0, 0, 0, 0);
}

int PrintRichText(QWidget* owner, QTextEdit* richText, int marginLeft, int marginRight,
                  int marginTop, int marginBottom) {
    if (!richText) return 0;
    const std::unique_ptr<QPrinter> printer = CurrentPlatform().PrinterSetup(owner);
    if (!printer) return 0;
    // The page in twips from the printable area and the resolution, then the print rectangle
    // inside the margins, back in the printer's pixels.
    const int dpiX = std::max(1, printer->logicalDpiX());
    const int dpiY = std::max(1, printer->logicalDpiY());
    const int pageWidth = int(double(printer->width()) / dpiX * kTwipsPerInch);
    const int pageHeight = int(double(printer->height()) / dpiY * kTwipsPerInch);
    QRect twips(
        QPoint(marginLeft * kTwipsPerInch, marginTop * kTwipsPerInch),
        QPoint(pageWidth - marginRight * kTwipsPerInch, pageHeight - marginBottom * kTwipsPerInch));
    // Margins wider than the page leave no room: the whole page is used instead.
    if (twips.width() <= 0 || twips.height() <= 0) twips = QRect(0, 0, pageWidth, pageHeight);
    const QRectF area(double(twips.left()) * dpiX / kTwipsPerInch,
                      double(twips.top()) * dpiY / kTwipsPerInch,
                      double(twips.width()) * dpiX / kTwipsPerInch,
                      double(twips.height()) * dpiY / kTwipsPerInch);

    // The text is laid out again at the printer's resolution, one page the size of the print
    // rectangle after the other; each page starts where the previous one stopped.
    const std::unique_ptr<QTextDocument> document(richText->document()->clone());
    document->setDefaultFont(richText->document()->defaultFont());
    document->documentLayout()->setPaintDevice(printer.get());
    document->setDocumentMargin(0);
    document->setPageSize(area.size());

    printer->setDocName(QStringLiteral("RTF Printing"));
    QPainter painter;
    // Printer errors are the print system's to report.
    if (!painter.begin(printer.get())) return 0;
    const int pages = std::max(1, document->pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer->newPage();
        painter.save();
        painter.translate(area.left(), area.top() - page * area.height());
        const QRectF onPage(0, page * area.height(), area.width(), area.height());
        painter.setClipRect(onPage);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = onPage;
        context.palette.setColor(QPalette::Text, Qt::black);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return pages;
}
