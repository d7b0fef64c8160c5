// The round trip that every project file must survive: the bytes load into an empty project,
// or they are refused with exactly one message and nothing loaded. What loaded is saved and
// loaded again and gives the same project; from then on saving and loading change nothing,
// byte for byte. Used by the fuzz target and by the tests that replay its inputs.
#pragma once

#include "QuillmarkLoad.h"
#include "QuillmarkSave.h"
#include "QuillmarkStructures.h"

#include <QString>
#include <functional>
#include <vector>

namespace roundtrip {

// The part of the open project that a project file carries.
struct Snapshot {
    std::vector<Notel> notels;
    std::vector<int> compilation;
    int useDescription = 0;
    int useContent = 0;
    QString theme;
    int workspaceSize = 0;
    int boldBaseType = 0;
    int targetWordCount = 0;
};

// The writer leaves the compilation notel out, and line breaks come back in the style of the
// file that was read; apart from that, a reload must give back what was saved.
inline QString Lines(const QString& text, bool normalise) {
    if (!normalise)
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

inline Snapshot Take() {
    const ProjectState& p = Project();
    Snapshot s;
    for (const Notel& n : p.notels)
        if (n.type != COMPILATION_NOTEL_TYPE)
            s.notels.push_back(n);
    for (const CompilationEntry& e : p.compilationEntries)
        s.compilation.push_back(e.notelId);
    s.useDescription = p.useDescription;
    s.useContent = p.useContent;
    s.theme = p.theme.name;
    s.workspaceSize = p.workspaceSize;
    s.boldBaseType = p.boldBaseType;
    s.targetWordCount = p.targetWordCount;
    return s;
}

inline bool Same(const Snapshot& a, const Snapshot& b, bool normalise) {
    if (a.notels.size() != b.notels.size() || a.compilation != b.compilation ||
        a.useDescription != b.useDescription || a.useContent != b.useContent ||
        Lines(a.theme, normalise) != Lines(b.theme, normalise) ||
        a.workspaceSize != b.workspaceSize || a.boldBaseType != b.boldBaseType ||
        a.targetWordCount != b.targetWordCount)
        return false;
    for (size_t i = 0; i < a.notels.size(); ++i) {
        const Notel& x = a.notels[i];
        const Notel& y = b.notels[i];
        if (x.id != y.id || x.type != y.type || x.state != y.state || x.x != y.x || x.y != y.y ||
            x.connect_id != y.connect_id ||
            Lines(x.title, normalise) != Lines(y.title, normalise) ||
            Lines(x.desc, normalise) != Lines(y.desc, normalise) ||
            Lines(x.content, normalise) != Lines(y.content, normalise))
            return false;
    }
    return true;
}

// Loads `data` into a fresh project. `messages` counts the message boxes shown meanwhile.
// Returns an empty text when the load kept its promise (loaded without a message, or refused
// with one and loaded nothing), otherwise what went wrong.
using MessageCount = std::function<int()>;

inline QString LoadFresh(const QByteArray& data, bool& loaded, const MessageCount& messages) {
    ProjectState fresh;
    Project() = std::move(fresh);
    const int before = messages();
    loaded = LoadProjectData(data, QStringLiteral("fuzz.nxl"));
    if (messages() - before != (loaded ? 0 : 1))
        return QStringLiteral("a load that returns %1 showed %2 messages")
            .arg(loaded ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(messages() - before);
    if (!loaded && !(Project().notels.empty() && Project().compilationEntries.empty()))
        return QStringLiteral("a refused file loaded something");
    return QString();
}

// The whole round trip; returns an empty text when it holds, otherwise what broke.
inline QString Check(const QByteArray& data, const MessageCount& messages) {
    bool loaded = false;
    QString failure = LoadFresh(data, loaded, messages);
    if (!failure.isEmpty() || !loaded)
        return failure;
    const Snapshot first = Take();

    const QByteArray saved = ProjectDocumentText();
    failure = LoadFresh(saved, loaded, messages);
    if (!failure.isEmpty())
        return failure;
    if (!loaded)
        return QStringLiteral("the saved project does not load");
    const Snapshot second = Take();
    if (!Same(first, second, true))
        return QStringLiteral("the saved project loads as another project");

    const QByteArray savedAgain = ProjectDocumentText();
    failure = LoadFresh(savedAgain, loaded, messages);
    if (!failure.isEmpty())
        return failure;
    if (!loaded || !Same(second, Take(), false))
        return QStringLiteral("the project changes at its second save");
    if (ProjectDocumentText() != savedAgain)
        return QStringLiteral("the file changes at its third save");
    return QString();
}

} // namespace roundtrip
