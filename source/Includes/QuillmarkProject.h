// The operations on the project as a whole, shared by the commands and start-up: emptying it,
// opening a project file and fetching its theme. The main window follows through
// ProjectNotifier.h.
#pragma once

#include "QuillmarkThemes.h"

#include <QSize>
#include <QString>

// Empties the project (notels, compilation, theme, file name, selection) and ends any drag; the
// id counter stays.
void ResetProject();
// Resets the project and loads `path` into it; a file that loads is the current file after.
void OpenProjectFile(const QString& path);
// The workspace picture's size for the project's workspace size: the primary screen's size once,
// twice or four times, or 1000 by 1000 for the standard size, for a value that names no size
// and when no screen is known.
QSize WorkspacePictureSize();
// The same for a workspace size and a screen size (empty when no screen is known).
QSize WorkspacePictureSize(int workspaceSize, const QSize& screen);
// A fresh workspace picture of that size, which the workspace view scrolls over.
void ResizeWorkspacePicture();
// A fresh workspace picture, the project's theme (see LoadTheme) and the title.
void RebuildWorkspacePicture(ThemeLoad when = ThemeLoad::Project);

extern const char* const kProjectFilePatternSave;

// Saves the project under its current file; without one, or when that file is gone or a folder,
// asks for a name first. A failed or cancelled save changes nothing.
void SaveProject();
// Asks for a name and saves the project under it.
void SaveProjectAs();
// Records a path among the recent files (at the front; a path already there changes nothing);
// the main window rebuilds its menu bar.
void AddRecentFile(const QString& path);
