// Where an installed Quillmark keeps its files, and what it opens from its command line.
// Started from a build tree (scripts/run.sh) it keeps the folder it was started in; installed
// under a prefix (bin/quillmark beside share/quillmark) it works in the user's data folder,
// which it first fills with the shipped themes and languages.
#pragma once

#include <QString>
#include <QStringList>

// The shipped data folder of a program installed in `programFolder` (<prefix>/bin):
// <prefix>/share/quillmark when it holds the shipped themes, else empty (not installed).
QString InstalledDataFolder(const QString& programFolder);

// Copies the Themes and Languages folders of `shippedFolder` into `workingFolder`, making it
// as needed. Files already there are kept, so a user's own changes survive an update.
// Returns false when a folder cannot be made or a file cannot be copied.
bool SeedWorkingFolder(const QString& shippedFolder, const QString& workingFolder);

// For an installed program: makes the user's data folder the current folder, seeded from the
// shipped data. Returns the folder, or an empty text when the program is not installed or the
// folder cannot be made (the program then works in the folder it was started in).
QString EnterInstalledWorkingFolder(const QString& programFolder);

// The project file named on the command line (arguments without the program's name): the
// first argument that is not an option, as an absolute path resolved against the folder the
// program was started in; empty when there is none.
QString ProjectFileArgument(const QStringList& arguments);

// True for a file name a dropped project may have (".nxl" in any case).
bool IsProjectFileName(const QString& path);
