/*
 * Finds the shipped data of an installed program, seeds the user's data folder with its themes and
 * languages, makes that folder current, and picks the project file out of the command line.
 * EnterInstalledWorkingFolder runs InstalledDataFolder, then SeedWorkingFolder, which hands each
 * shipped folder that exists to CopyMissingFiles.
 */
#include "QuillmarkInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* const kShippedFolders[] = {"Themes", "Languages"};

// Walks `from` recursively, making each subfolder and copying each file that is absent at the same
// relative path under `to`. A failure is remembered but the walk goes on, so one bad file does not
// stop the rest.
bool CopyMissingFiles(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (it.fileInfo().isDir())
            ok = QDir().mkpath(target) && ok;
        else if (!QFileInfo::exists(target))
            ok = QFile::copy(path, target) && ok;
    }
    return ok;
}

} // namespace

QString InstalledDataFolder(const QString& programFolder) {
    if (programFolder.isEmpty())
        return QString();
    const QString data = QDir::cleanPath(programFolder + QStringLiteral("/../share/quillmark"));
    // Only a Themes folder marks an install; Languages is not checked.
    return QFileInfo(data + QStringLiteral("/Themes")).isDir() ? data : QString();
}

bool SeedWorkingFolder(const QString& shippedFolder, const QString& workingFolder) {
    // A failed mkpath is remembered, yet the copies are still tried.
    bool ok = QDir().mkpath(workingFolder);
    for (const char* folder : kShippedFolders) {
        const QString name = QLatin1String(folder);
        const QString from = shippedFolder + QLatin1Char('/') + name;
        if (QFileInfo(from).isDir())
            ok = CopyMissingFiles(from, workingFolder + QLatin1Char('/') + name) && ok;
    }
    return ok;
}

QString EnterInstalledWorkingFolder(const QString& programFolder) {
    const QString shipped = InstalledDataFolder(programFolder);
    if (shipped.isEmpty())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return QString();
    // A file that could not be copied is missed by the lists of themes and languages, which
    // say so where it matters; the program still starts.
    SeedWorkingFolder(shipped, folder);
    // The result is also empty when the folder cannot be made current, even though it was seeded.
    return QDir::setCurrent(folder) ? folder : QString();
}

QString ProjectFileArgument(const QStringList& arguments) {
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        // After "--", an argument starting with '-' counts as a file: "-- -x.nxl" gives the
        // absolute path of "-x.nxl".
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-')))
            continue;
        // Resolved now: an installed program changes its current folder before it opens it.
        return QFileInfo(argument).absoluteFilePath();
    }
    return QString();
}

bool IsProjectFileName(const QString& path) {
    return path.endsWith(QLatin1String(".nxl"), Qt::CaseInsensitive);
}
