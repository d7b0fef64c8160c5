/*
 * Builds the compilation from the project's entries and notels as title and text sections, then
 * turns those sections into file bytes. Plain text and Markdown are put together as strings;
 * OpenDocument and PDF go through a QTextDocument that BuildCompiledDocument fills.
 * ExportFormatForPath picks the format from the suffix, ExportBytes dispatches on it, and
 * ExportCompiledText ties both together and writes the result with WriteFileSafely. Section texts
 * carry CR LF breaks, and each output either turns them into LF or splits the text into lines
 * first.
 */
#include "CompilationExport.h"

#include "Common/SafeFile.h"
#include "QuillmarkStructures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <unordered_map>

namespace {

// The break that CompiledSections appends after each description and each content.
const QString kLineBreak = QStringLiteral("\r\n");

// The lines of a compiled text, whatever its line breaks; the break that ends the last line
// starts no line of its own.
QStringList Lines(QString text) {
    // CR LF goes first, so that its CR does not become a second break in the next replace:
    // "a\r\nb\r\n" becomes "a\nb\n", is chopped to "a\nb" and splits into "a" and "b".
    text.replace(kLineBreak, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one trailing break is dropped, so "a\n\n" keeps an empty last line and gives "a" and
    // "".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Without this check, split would turn an empty text into one empty line.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

// Made a heading, a title keeps to one line.
QString OneLine(QString title) {
    title.replace(QLatin1Char('\r'), QLatin1Char(' '));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title.trimmed();
}

QTextCharFormat CharFormat(const QFont& font) {
    QTextCharFormat format;
    format.setFont(font);
    // Qt 6.4's OpenDocument writer takes the family from the older property only and writes
    // "Sans" without it.
    format.setProperty(QTextFormat::OldFontFamily, font.family());
    return format;
}

} // namespace

std::vector<CompiledSection> CompiledSections() {
    const ProjectState& project = Project();
    std::unordered_map<int, const Notel*> byId;
    byId.reserve(project.notels.size());
    // For a duplicate id, try_emplace keeps the first notel.
    for (const Notel& n : project.notels)
        byId.try_emplace(n.id, &n);
    const bool takeDesc = project.useDescription != 0;
    const bool takeContent = project.useContent != 0;
    std::vector<CompiledSection> sections;
    sections.reserve(project.compilationEntries.size());
    for (const CompilationEntry& entry : project.compilationEntries) {
        const auto it = byId.find(entry.notelId);
        if (it == byId.end())
            continue;
        const Notel& n = *it->second;
        QString text;
        // With both boxes off, a section still has its title but an empty text.
        if (takeDesc)
            text += n.desc + kLineBreak;
        if (takeContent)
            text += n.content + kLineBreak;
        sections.push_back({n.title, text});
    }
    return sections;
}

QString JoinCompiledSections(const std::vector<CompiledSection>& sections) {
    QString text;
    for (const CompiledSection& s : sections)
        text += s.text;
    return text;
}

ExportFormat ExportFormatForPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return ExportFormat::Markdown;
    if (suffix == QLatin1String("odt"))
        return ExportFormat::OpenDocument;
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    return ExportFormat::PlainText;
}

QByteArray CompiledPlainText(const std::vector<CompiledSection>& sections) {
    QString text = JoinCompiledSections(sections);
    text.replace(kLineBreak, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toUtf8();
}

QString EscapeMarkdown(const QString& text) {
    // Characters that start emphasis, code, links, inline HTML, entities, strikethrough or a
    // heading's closing sequence anywhere in a line.
    static const QString inlineSpecial = QStringLiteral("\\`*_[]<>#~&");
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (inlineSpecial.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    // At the start of a line these begin a list, a quote or a rule: "- ", "+ ", "= ", "1. ".
    if (!out.isEmpty() && QStringLiteral("-+=").contains(out.front()))
        out.prepend(QLatin1Char('\\'));
    // The backslash goes after the digits, so "12. x" becomes "12\. x" and the number stays as it
    // is.
    static const QRegularExpression orderedList(QStringLiteral("^([0-9]{1,9})([.)])"));
    const QRegularExpressionMatch m = orderedList.match(out);
    if (m.hasMatch())
        out.insert(m.capturedEnd(1), QLatin1Char('\\'));
    return out;
}

QByteArray CompiledMarkdown(const std::vector<CompiledSection>& sections) {
    QString md;
    for (const CompiledSection& s : sections) {
        // An empty line separates each heading from the previous section.
        if (!md.isEmpty())
            md += QLatin1Char('\n');
        md += QStringLiteral("# ") + EscapeMarkdown(OneLine(s.title)) + QLatin1Char('\n');
        // A line break in the program ends a paragraph; in Markdown only an empty line does.
        // Indentation would make a code block, so lines start at the margin.
        for (const QString& line : Lines(s.text)) {
            // Trimming keeps indentation from making a code block. Blank lines are dropped, since
            // each paragraph already gets an empty line before it.
            const QString paragraph = line.trimmed();
            if (!paragraph.isEmpty())
                md += QLatin1Char('\n') + EscapeMarkdown(paragraph) + QLatin1Char('\n');
        }
    }
    return md.toUtf8();
}

void BuildCompiledDocument(QTextDocument& document, const std::vector<CompiledSection>& sections,
                           const QFont& font, const QString& title) {
    document.clear();
    document.setDefaultFont(font);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    QFont headingFont = font;
    headingFont.setBold(true);
    // A font set in pixels reports a point size of -1; the heading then keeps the same size, and
    // the margins below use fixed values.
    if (font.pointSizeF() > 0)
        headingFont.setPointSizeF(font.pointSizeF() * 1.5);
    const QTextCharFormat headingChars = CharFormat(headingFont);
    const QTextCharFormat textChars = CharFormat(font);
    QTextCursor cursor(&document);
    bool first = true;
    // A new document already holds one empty block, so the first block takes that one instead of
    // inserting another, and the output has no empty first paragraph.
    auto block = [&](const QTextBlockFormat& format, const QTextCharFormat& chars) {
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format, chars);
        // This gives empty lines the font as well, so their height matches the text around them.
        cursor.setBlockCharFormat(chars);
        first = false;
    };
    for (const CompiledSection& s : sections) {
        QTextBlockFormat heading;
        heading.setHeadingLevel(1);
        // Only the first heading has no top margin. At 12 points a heading gets 18 above and 6
        // below it.
        heading.setTopMargin(first ? 0 : font.pointSizeF() > 0 ? font.pointSizeF() * 1.5 : 16);
        heading.setBottomMargin(font.pointSizeF() > 0 ? font.pointSizeF() * 0.5 : 6);
        block(heading, headingChars);
        cursor.insertText(OneLine(s.title), headingChars);
        for (const QString& line : Lines(s.text)) {
            block(QTextBlockFormat(), textChars);
            cursor.insertText(line, textChars);
        }
    }
}

QByteArray ExportBytes(const std::vector<CompiledSection>& sections, ExportFormat format,
                       const QFont& font, const QString& title, QString* error) {
    // Plain text and Markdown return here; only the two document formats need the QTextDocument.
    switch (format) {
    case ExportFormat::PlainText:
        return CompiledPlainText(sections);
    case ExportFormat::Markdown:
        return CompiledMarkdown(sections);
    case ExportFormat::OpenDocument:
    case ExportFormat::Pdf:
        break;
    }
    QTextDocument document;
    BuildCompiledDocument(document, sections, font, title);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ExportFormat::OpenDocument) {
        // The "odf" format name selects Qt's OpenDocument writer.
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&document)) {
            if (error)
                *error = QStringLiteral("OpenDocument-Text konnte nicht erzeugt werden");
            return {};
        }
        return bytes;
    }
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Quillmark"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        // Pagination uses the A4 page with 20 mm margins set just above.
        document.print(&writer);
    } // the writer finishes the file when it goes
    // An empty buffer after printing is the only sign of a failed PDF.
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("PDF konnte nicht erzeugt werden");
    return bytes;
}

bool ExportCompiledText(const QString& path, const std::vector<CompiledSection>& sections,
                        const QFont& font, QString* error) {
    QString why;
    const QByteArray bytes = ExportBytes(sections, ExportFormatForPath(path), font,
                                         QFileInfo(path).completeBaseName(), &why);
    // `why` is set only when ExportBytes failed, and then nothing is written. An empty plain text
    // is still written as an empty file.
    if (why.isEmpty() && WriteFileSafely(path, bytes, &why))
        return true;
    if (error)
        *error = why;
    return false;
}
