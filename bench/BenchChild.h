// Starting another program of the benchmark build as a fresh process, in a folder holding the
// shipped themes and languages as the program is started in.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

// Copies the shipped Themes/ and Languages/ folders into `dir`.
inline void CopyShippedData(const QString& dir) {
    for (const char* name : {"Themes", "Languages"}) {
        const QString from = QStringLiteral(QM_DATA_DIR "/") + QLatin1String(name);
        const QString to = dir + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(source, target);
        }
    }
}

// Starts `program` of the benchmark build with `args` in `folder`, its standard output into the
// file `output` and its errors dropped; returns its process id, or 0 when it did not start.
inline pid_t SpawnInFolder(const char* program, const std::vector<std::string>& args,
                           const QString& output, const QString& folder) {
    const std::string path = std::string(QM_BENCH_BIN_DIR "/") + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = QFile::encodeName(output);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The program resolves its themes and languages against the folder it starts in.
    const QByteArray cwd = QFile::encodeName(folder);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.constData());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}
