/*
 * Gives a test a temporary folder as its current one, optionally filled with a copy of the shipped
 * Themes and Languages folders. Relative names are resolved inside that folder for writing,
 * reading and checking files. The destructor puts the earlier current folder back before the
 * temporary folder is removed.
 */
#include "WorkingFolder.h"

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

bool CopyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    // Folders are listed as well as files, so empty subfolders are recreated. The first mkpath or
    // copy that fails stops the walk with false and leaves what was already copied.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        const bool ok = it.fileInfo().isDir() ? QDir().mkpath(target) : QFile::copy(path, target);
        if (!ok)
            return false;
    }
    return true;
}

// dir_ is declared before previous_, so the temporary folder exists before the old current path is
// taken. Failures are reported with EXPECT and construction goes on.
WorkingFolder::WorkingFolder(Contents contents) : previous_(QDir::currentPath()) {
    EXPECT_TRUE(dir_.isValid());
    if (contents == ShippedData) {
        for (const char* folder : {"Themes", "Languages"})
            EXPECT_TRUE(CopyFolder(QStringLiteral(SHIPPED_DATA_DIR "/") + QLatin1String(folder),
                                   Path(QLatin1String(folder))))
                << folder;
    }
    EXPECT_TRUE(QDir::setCurrent(dir_.path()));
}

// The body runs before dir_ is destroyed, so the process leaves the folder before it is deleted.
WorkingFolder::~WorkingFolder() { QDir::setCurrent(previous_); }

QString WorkingFolder::Path(const QString& relative) const {
    // An empty name gives the folder itself.
    return relative.isEmpty() ? dir_.path() : dir_.filePath(relative);
}

void WorkingFolder::Write(const QString& relative, const QByteArray& bytes) const {
    const QString path = Path(relative);
    // Makes the parent folders first, so a name such as Backup/x.txt works in a fresh folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(WriteAll(path, bytes)) << path.toStdString();
}

QByteArray WorkingFolder::Read(const QString& relative) const { return ReadAll(Path(relative)); }

bool WorkingFolder::Exists(const QString& relative) const {
    return QFileInfo::exists(Path(relative));
}
