#include "QuillmarkSave.h"

#include "Platform.h"
#include "QuillmarkStructures.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kLineBreak[] = "\r\n";

// Characters that no XML document can hold, not even as a reference: control characters other
// than tab, line feed and carriage return, the non-characters FFFE and FFFF, and halves of
// surrogate pairs that stand alone. Written as they are, they would make the file unreadable.
bool IsXmlChar(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c < 0xD800 || (c > 0xDFFF && c < 0xFFFE) || (c > 0xFFFF && c <= 0x10FFFF);
}

// The text as UTF-8, every character that XML cannot hold replaced by U+FFFD, so that a
// pasted control character costs that character and not the whole project.
QByteArray XmlUtf8(const QString& text) {
    bool clean = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u >= 0xD800) {
            clean = false;
            break;
        }
    }
    if (clean) return text.toUtf8();
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            safe.append(c);
            safe.append(text[++i]);
        } else if (IsXmlChar(c.unicode())) {
            safe.append(c);
        } else {
            safe.append(QChar(QChar::ReplacementCharacter));
        }
    }
    return safe.toUtf8();
}

// Builds the document text directly; the layout is that of an element tree written with
// two-space indentation and CR LF line breaks.
class DocumentWriter {
  public:
    explicit DocumentWriter(QByteArray& out) : out_(out) {}

    void Line(int depth) {
        out_.append(kLineBreak);
        out_.append(QByteArray(depth * 2, ' '));
    }

    void StartTag(const char* name) {
        out_.append('<');
        out_.append(name);
    }
    void Attribute(const char* name, const QString& value) {
        out_.append(' ');
        out_.append(name);
        out_.append("=\"");
        AppendEscaped(value);
        out_.append('"');
    }
    void Attribute(const char* name, int value) {
        out_.append(' ');
        out_.append(name);
        out_.append("=\"");
        out_.append(QByteArray::number(value));
        out_.append('"');
    }
    void CloseStart() { out_.append('>'); }
    void CloseEmpty() { out_.append("/>"); }
    void EndTag(const char* name) {
        out_.append("</");
        out_.append(name);
        out_.append('>');
    }

    // A text element: the text in CDATA sections on its own line. "]]>" cannot stand inside
    // one section, so the text is split there and the reader joins the sections again.
    void TextElement(const char* name, const QString& text, int depth) {
        Line(depth);
        StartTag(name);
        CloseStart();
        Line(depth + 1);
        QByteArray utf8 = XmlUtf8(text);
        utf8.replace("]]>", "]]]]><![CDATA[>");
        out_.append("<![CDATA[");
        out_.append(utf8);
        out_.append("]]>");
        Line(depth);
        EndTag(name);
    }

    void ValueElement(const char* name, int value, int depth) {
        Line(depth);
        StartTag(name);
        Attribute("value", value);
        CloseEmpty();
    }

  private:
    // Line breaks and tabs in a value are written as references: written as they are, the
    // reader would get spaces back. A CR LF pair becomes one line feed, which the reader turns
    // into the line break of the file, CR LF again.
    void AppendEscaped(const QString& value) {
        const QByteArray utf8 = XmlUtf8(value);
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char c = utf8[i];
            switch (c) {
            case '\t':
                out_.append("&#9;");
                break;
            case '\n':
                out_.append("&#10;");
                break;
            case '\r':
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                    out_.append("&#10;");
                    ++i;
                } else {
                    out_.append("&#13;");
                }
                break;
            case '<':
                out_.append("&lt;");
                break;
            case '>':
                out_.append("&gt;");
                break;
            case '&':
                out_.append("&amp;");
                break;
            case '\'':
                out_.append("&apos;");
                break;
            case '"':
                out_.append("&quot;");
                break;
            default:
                out_.append(c);
            }
        }
    }

    QByteArray& out_;
};

} // namespace

QString WithProjectExtension(const QString& path, bool ignoreCase) {
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    QString extension = dot > slash ? path.mid(dot + 1) : QString();
    if (ignoreCase) extension = extension.toLower();
    if (extension != QLatin1String("nxl")) return path + QStringLiteral(".nxl");
    return path;
}

QByteArray ProjectDocumentText() {
    const ProjectState& project = Project();
    QByteArray out;
    qsizetype estimate = 512;
    for (const Notel& n : project.notels)
        estimate += 400 + (n.title.size() + n.desc.size() + n.content.size()) * 2;
    out.reserve(estimate);

    DocumentWriter w(out);
    out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.append(kLineBreak);
    out.append(kLineBreak);
    w.StartTag("quillmark");
    w.CloseStart();
    w.Line(1);
    w.StartTag("project");
    w.CloseStart();

    w.Line(2);
    w.StartTag("theme");
    w.Attribute("value", project.theme.name);
    w.CloseEmpty();

    w.Line(2);
    w.StartTag("workspace");
    w.Attribute("size", project.workspaceSize);
    w.Attribute("bold", project.boldBaseType);
    w.Attribute("targetwordcount", project.targetWordCount);
    w.CloseEmpty();

    w.Line(2);
    w.StartTag("compilation");
    w.Attribute("use_description", project.useDescription);
    w.Attribute("use_content", project.useContent);
    if (project.compilationEntries.empty()) {
        w.CloseEmpty();
    } else {
        w.CloseStart();
        for (const CompilationEntry& entry : project.compilationEntries) {
            w.Line(3);
            w.StartTag("notel");
            w.Attribute("id", entry.notelId);
            w.CloseEmpty();
        }
        w.Line(2);
        w.EndTag("compilation");
    }

    w.Line(2);
    w.StartTag("notels");
    bool anyNotel = false;
    for (const Notel& n : project.notels) {
        if (n.type == COMPILATION_NOTEL_TYPE) continue;
        if (!anyNotel) w.CloseStart();
        anyNotel = true;
        w.Line(3);
        w.StartTag("notel");
        w.Attribute("id", n.id);
        w.CloseStart();
        w.TextElement("title", n.title, 4);
        w.TextElement("desc", n.desc, 4);
        w.TextElement("content", n.content, 4);
        w.ValueElement("state", n.state, 4);
        w.ValueElement("type", n.type, 4);
        w.ValueElement("connect_id", n.connect_id, 4);
        w.Line(4);
        w.StartTag("pos");
        w.Attribute("x", n.x);
        w.Attribute("y", n.y);
        w.CloseEmpty();
        w.Line(3);
        w.EndTag("notel");
    }
    if (anyNotel) {
        w.Line(2);
        w.EndTag("notels");
    } else {
        w.CloseEmpty();
    }

    w.Line(1);
    w.EndTag("project");
    out.append(kLineBreak);
    w.EndTag("quillmark");
    out.append(kLineBreak);
    return out;
}

bool WriteFileSafely(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        file.cancelWriting();
        if (error) *error = why;
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    // Qt names some failed writes (a file size limit, for one) only as an unknown error; the
    // system's reason is clearer.
    errno = 0;
    if (file.write(data) != data.size() || !file.flush())
        return fail(errno ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString());
    // The data must be on the disk before the new file replaces the old one.
    if (::fsync(file.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit()) return fail(file.errorString());
    // And the replacement itself, so that after a power loss the folder names the new file.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SaveProjectFile(const QString& path) {
    const QString target = WithProjectExtension(path, true);
    QString why;
    if (!WriteFileSafely(target, ProjectDocumentText(), &why)) {
        ShowMessage(QStringLiteral("Error"),
                    QStringLiteral("Couldn not save as:") + target + QLatin1Char('\n') + why);
        return false;
    }
    return true;
}
