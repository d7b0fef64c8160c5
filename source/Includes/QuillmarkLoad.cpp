#include "QuillmarkLoad.h"

#include "Func_Notels.h"
#include "Platform.h"
#include "QuillmarkStructures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <expat.h>
#include <vector>

namespace {

// What a parse gathers. It reaches the project only when the whole file parsed, so a broken
// file loads nothing.
struct PendingProject {
    std::vector<Notel> notels;
    std::vector<int> compilationIds;
    bool hasCompilation = false;
    int useDescription = 0;
    int useContent = 0;
    bool hasTheme = false;
    QString themeName;
    bool hasWorkspace = false;
    int workspaceSize = 0;
    int boldBaseType = 0;
    int targetWordCount = 0;
};

// The role of an open element; everything inside an element of no interest is skipped.
enum class Role { Root, Project, Notels, Notel, TextField, Compilation, Skipped };

enum class TextField { Title, Desc, Content };

class ProjectReader {
public:
    explicit ProjectReader(PendingProject& out) : out_(out) {}

    void Start(const char* name, const char** attrs) {
        const int depth = static_cast<int>(stack_.size());
        const Role parent = depth ? stack_.back() : Role::Skipped;
        Role role = Role::Skipped;
        lastWasCdata_ = false;
        if (depth == 0) {
            role = Is(name, "quillmark") ? Role::Root : Role::Skipped;
        } else if (parent == Role::Root) {
            role = Is(name, "project") ? Role::Project : Role::Skipped;
        } else if (parent == Role::Project) {
            if (Is(name, "notels")) {
                role = Role::Notels;
            } else if (Is(name, "compilation")) {
                role = Role::Compilation;
                out_.hasCompilation = true;
                out_.useDescription = Attr(attrs, "use_description") != 0 ? 1 : 0;
                out_.useContent = Attr(attrs, "use_content") != 0 ? 1 : 0;
            } else if (Is(name, "theme")) {
                out_.hasTheme = true;
                out_.themeName = Text(AttrText(attrs, "value"));
            } else if (Is(name, "workspace")) {
                out_.hasWorkspace = true;
                out_.workspaceSize = Attr(attrs, "size");
                out_.boldBaseType = Attr(attrs, "bold");
                out_.targetWordCount = Attr(attrs, "targetwordcount");
            }
        } else if (parent == Role::Compilation) {
            if (Is(name, "notel"))
                out_.compilationIds.push_back(Attr(attrs, "id"));
        } else if (parent == Role::Notels) {
            if (Is(name, "notel")) {
                role = Role::Notel;
                notel_ = Notel{};
                notel_.id = Attr(attrs, "id");
            }
        } else if (parent == Role::Notel) {
            if (Is(name, "title") || Is(name, "desc") || Is(name, "content")) {
                role = Role::TextField;
                field_ = Is(name, "title") ? TextField::Title
                         : Is(name, "desc") ? TextField::Desc
                                            : TextField::Content;
                FieldText().clear();
                fieldBytes_.clear();
                fieldHasChild_ = false;
                inFieldCdata_ = false;
            } else if (Is(name, "type")) {
                notel_.type = Attr(attrs, "value");
            } else if (Is(name, "state")) {
                notel_.state = Attr(attrs, "value");
            } else if (Is(name, "connect_id")) {
                notel_.connect_id = Attr(attrs, "value");
            } else if (Is(name, "pos")) {
                notel_.x = Attr(attrs, "x");
                notel_.y = Attr(attrs, "y");
            }
        } else if (parent == Role::TextField) {
            fieldHasChild_ = true; // an element as the first child: the field stays empty
        }
        stack_.push_back(role);
    }

    void End() {
        lastWasCdata_ = false;
        if (stack_.empty())
            return;
        const Role role = stack_.back();
        stack_.pop_back();
        if (role == Role::Notel)
            out_.notels.push_back(std::move(notel_));
        else if (role == Role::TextField)
            FieldText() = Text(fieldBytes_);
    }

    void StartCdata() {
        if (stack_.empty() || stack_.back() != Role::TextField)
            return;
        // The first child node gives the text; sections that follow it directly (a text with
        // "]]>" is written as several) are joined to it.
        if (!fieldHasChild_) {
            fieldHasChild_ = true;
            fieldBytes_.clear();
            inFieldCdata_ = true;
        } else if (lastWasCdata_ && continuingFirst_) {
            inFieldCdata_ = true;
        }
        lastWasCdata_ = false;
    }

    void EndCdata() {
        continuingFirst_ = inFieldCdata_;
        inFieldCdata_ = false;
        lastWasCdata_ = true;
    }

    void Characters(const char* s, int len) {
        if (inFieldCdata_) {
            fieldBytes_.append(s, len);
            return;
        }
        lastWasCdata_ = false;
    }

    void Other() { lastWasCdata_ = false; }

    void SetLineBreak(QString lineBreak) { lineBreak_ = std::move(lineBreak); }

private:
    static bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

    static const char* AttrText(const char** attrs, const char* name) {
        for (int i = 0; attrs[i]; i += 2)
            if (std::strcmp(attrs[i], name) == 0)
                return attrs[i + 1];
        return "";
    }

    static int Attr(const char** attrs, const char* name) {
        return ParseXmlInteger(QString::fromUtf8(AttrText(attrs, name)));
    }

    // Line feeds become the line break the file itself uses.
    QString Text(QByteArrayView utf8) const {
        QString text = QString::fromUtf8(utf8);
        if (lineBreak_ != QLatin1String("\n"))
            text.replace(QLatin1Char('\n'), lineBreak_);
        return text;
    }

    QString& FieldText() {
        switch (field_) {
        case TextField::Title: return notel_.title;
        case TextField::Desc: return notel_.desc;
        case TextField::Content: break;
        }
        return notel_.content;
    }

    PendingProject& out_;
    std::vector<Role> stack_;
    Notel notel_;
    TextField field_ = TextField::Title;
    QByteArray fieldBytes_;
    bool fieldHasChild_ = false;
    bool inFieldCdata_ = false;
    bool lastWasCdata_ = false;
    bool continuingFirst_ = false;
    QString lineBreak_ = QStringLiteral("\n");
};

// The line break a file uses, from its first CR or LF; the zero bytes of UTF-16 are passed over.
class LineBreakSniffer {
public:
    void Feed(const char* data, qsizetype size) {
        for (qsizetype i = 0; i < size && !done_; ++i) {
            const char c = data[i];
            if (sawCr_) {
                if (c == '\0')
                    continue;
                result_ = c == '\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
                done_ = true;
            } else if (c == '\r') {
                sawCr_ = true;
            } else if (c == '\n') {
                result_ = QStringLiteral("\n");
                done_ = true;
            }
        }
    }
    bool Done() const { return done_; }
    QString Result() const { return done_ || !sawCr_ ? result_ : QStringLiteral("\r"); }

private:
    bool sawCr_ = false;
    bool done_ = false;
    QString result_ = QStringLiteral("\n");
};

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attrs) {
    static_cast<ProjectReader*>(user)->Start(name, attrs);
}
void XMLCALL OnEnd(void* user, const XML_Char*) { static_cast<ProjectReader*>(user)->End(); }
void XMLCALL OnCharacters(void* user, const XML_Char* s, int len) {
    static_cast<ProjectReader*>(user)->Characters(s, len);
}
void XMLCALL OnStartCdata(void* user) { static_cast<ProjectReader*>(user)->StartCdata(); }
void XMLCALL OnEndCdata(void* user) { static_cast<ProjectReader*>(user)->EndCdata(); }
void XMLCALL OnComment(void* user, const XML_Char*) { static_cast<ProjectReader*>(user)->Other(); }
void XMLCALL OnProcessing(void* user, const XML_Char*, const XML_Char*) {
    static_cast<ProjectReader*>(user)->Other();
}

struct ParserDeleter {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

void Apply(PendingProject& pending) {
    ProjectState& project = Project();
    if (pending.hasTheme)
        project.theme.name = pending.themeName;
    if (pending.hasWorkspace) {
        project.workspaceSize = pending.workspaceSize;
        project.boldBaseType = pending.boldBaseType;
        project.targetWordCount = pending.targetWordCount;
    }
    if (pending.hasCompilation) {
        project.useDescription = pending.useDescription;
        project.useContent = pending.useContent;
    }
    for (int id : pending.compilationIds) {
        CompilationEntry entry;
        entry.position = static_cast<int>(project.compilationEntries.size());
        entry.notelId = id;
        project.compilationEntries.push_back(entry);
    }
    project.notels.reserve(project.notels.size() + pending.notels.size());
    for (Notel& n : pending.notels)
        AddNotel(n.x, n.y, n.title, n.desc, n.type, n.state, n.content, n.id, n.connect_id);
}

bool Parse(QIODevice& device, const QString& path) {
    PendingProject pending;
    ProjectReader reader(pending);
    LineBreakSniffer sniffer;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser)
        return false;
    XML_Parser p = parser.get();
    XML_SetUserData(p, &reader);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnCharacters);
    XML_SetCdataSectionHandler(p, OnStartCdata, OnEndCdata);
    XML_SetCommentHandler(p, OnComment);
    XML_SetProcessingInstructionHandler(p, OnProcessing);

    constexpr int kChunk = 1 << 16;
    bool ok = true;
    for (;;) {
        void* buffer = XML_GetBuffer(p, kChunk);
        if (!buffer) {
            ok = false;
            break;
        }
        const qint64 got = device.read(static_cast<char*>(buffer), kChunk);
        const bool last = got <= 0;
        if (got > 0 && !sniffer.Done()) {
            sniffer.Feed(static_cast<const char*>(buffer), got);
            if (sniffer.Done())
                reader.SetLineBreak(sniffer.Result());
        }
        if (XML_ParseBuffer(p, got > 0 ? static_cast<int>(got) : 0, last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (last)
            break;
    }
    if (!ok) {
        ShowMessage(QStringLiteral("Error in XML-File"),
                    QStringLiteral("Error (line ") +
                        QString::number(XML_GetCurrentLineNumber(p)) + QStringLiteral(") =") +
                        QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p))) +
                        QStringLiteral("\nFile=") + path);
        return false;
    }
    // A file whose only line break came after all its texts were read gets the same rule.
    if (!sniffer.Done() && sniffer.Result() != QLatin1String("\n")) {
        const QString lb = sniffer.Result();
        for (Notel& n : pending.notels) {
            n.title.replace(QLatin1Char('\n'), lb);
            n.desc.replace(QLatin1Char('\n'), lb);
            n.content.replace(QLatin1Char('\n'), lb);
        }
        pending.themeName.replace(QLatin1Char('\n'), lb);
    }
    Apply(pending);
    return true;
}

} // namespace

int ParseXmlInteger(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && text[i] == QLatin1Char('%')) {
        base = 2;
        ++i;
    }
    quint32 value = 0;
    for (; i < n; ++i) {
        const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 128
                              ? text[i].unicode() - '0'
                          : base == 16 && text[i].toLower() >= QLatin1Char('a') &&
                                  text[i].toLower() <= QLatin1Char('f')
                              ? text[i].toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0 || digit >= base)
            break;
        value = value * static_cast<quint32>(base) + static_cast<quint32>(digit);
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

bool LoadProjectFile(const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isDir() || file.size() <= 0 || !file.open(QIODevice::ReadOnly))
        return true;
    return Parse(file, path);
}

bool LoadProjectData(const QByteArray& data, const QString& path) {
    if (data.isEmpty())
        return true;
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Parse(buffer, path);
}
