// Writing the open project as a project file (.nxl, XML).
#pragma once

#include <QByteArray>
#include <QString>

// The extension rule: unless the path's extension is "nxl" (compared in lower case when
// `ignoreCase` is set), ".nxl" is appended.
QString WithProjectExtension(const QString& path, bool ignoreCase);

// The whole project file for the open project, byte for byte.
QByteArray ProjectDocumentText();

// Writes the open project to `path` as it is, through a temporary file renamed over it, and
// hands the text on in pieces while it is made. On failure `path` is unchanged and `error`
// says why.
bool WriteProjectDocument(const QString& path, QString* error);

// Writes the open project to `path` (extension rule applied, ignoring case). The file on disk
// is replaced in one step: it is always either the old or the new version. On failure the
// box "Couldn not save as:" + path is shown and false is returned; nothing else changes.
bool SaveProjectFile(const QString& path);
