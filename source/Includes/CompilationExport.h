// The compiled text as its parts, and its export to plain text, Markdown, OpenDocument text and
// PDF for use outside the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class QFont;
class QTextDocument;

// One entry of the compilation as it is compiled: its notel's title and the text it adds
// (description and/or content, each followed by CR LF, as the check boxes choose).
struct CompiledSection {
    QString title;
    QString text;
};

// The compilation's entries in order; an entry whose notel does not exist adds nothing.
// The store's cursor is left where it is.
std::vector<CompiledSection> CompiledSections();
// The compiled text: the sections' texts one after the other.
QString JoinCompiledSections(const std::vector<CompiledSection>& sections);

enum class ExportFormat { PlainText, Markdown, OpenDocument, Pdf };

// The format a file name asks for by its suffix (.txt, .md, .odt, .pdf, in any case); any other
// name is written as plain text.
ExportFormat ExportFormatForPath(const QString& path);

// The compiled text alone, UTF-8 with LF line breaks.
QByteArray CompiledPlainText(const std::vector<CompiledSection>& sections);
// Each section's title as a heading and its text below, one paragraph per line, so that a
// Markdown reader shows the titles and texts as they were typed (special characters escaped).
QByteArray CompiledMarkdown(const std::vector<CompiledSection>& sections);
// A title or a line of text made literal Markdown.
QString EscapeMarkdown(const QString& text);
// The sections as a formatted document: headings in a larger bold `font`, the texts in `font`,
// one paragraph per line.
void BuildCompiledDocument(QTextDocument& document, const std::vector<CompiledSection>& sections,
                           const QFont& font, const QString& title);

// The file's bytes in `format`; `title` names the document inside an OpenDocument or PDF file.
// An empty result with `error` set means the document could not be made.
QByteArray ExportBytes(const std::vector<CompiledSection>& sections, ExportFormat format,
                       const QFont& font, const QString& title, QString* error = nullptr);

// Writes the sections to `path` in the format its suffix asks for, replacing the file in one
// step. On failure the file is unchanged, false is returned and `error` says why.
bool ExportCompiledText(const QString& path, const std::vector<CompiledSection>& sections,
                        const QFont& font, QString* error = nullptr);
