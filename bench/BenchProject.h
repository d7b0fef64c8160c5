// The generated project the benchmarks load, save and open: `notels` notels of about 2,500
// bytes each in the file (20,000 make about 50 MB), each connected to the one before it, with
// umlauts and CR LF line breaks in their texts, and every tenth notel in the compilation.
#pragma once

#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"

#include <QFile>
#include <QString>

inline void MakeBenchProject(int notels) {
    ResetGlobalState();
    ResetProject();
    QString content;
    while (content.size() < 2000)
        content += QStringLiteral("Über den Bergen zog die Nacht herauf, und Jörg schwieg.\r\n");
    for (int i = 0; i < notels; ++i)
        AddNotel(i % 900, (i * 7) % 900, QStringLiteral("Szene %1").arg(i),
                 QStringLiteral("Kurzbeschreibung der Szene %1 – „wichtig“").arg(i), i % 8, i % 4,
                 content, -1, i > 0 ? i - 1 : -1);
    for (int i = 0; i < notels; i += 10)
        Project().compilationEntries.push_back({i / 10, i});
}

// Writes the generated project to `path` and returns its bytes.
inline QByteArray WriteBenchProject(int notels, const QString& path) {
    MakeBenchProject(notels);
    SaveProjectFile(path);
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
