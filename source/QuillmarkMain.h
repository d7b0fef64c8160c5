// Start-up, the main loop and shutdown, and the procedures every project change goes through.
#pragma once

#include "QuillmarkThemes.h"

#include <QString>

// The whole program: start-up, opening `projectFile` when one is given, main loop, shutdown.
// Never returns.
[[noreturn]] void QuillmarkMain(const QString& projectFile = QString());

// Start-up steps 1 to 26. Returns false when the main window could not be opened.
bool StartUp();
// Waits for events until the quit command or a close request of the main window.
void RunMainLoop();
// Stops the backup timer, writes the preferences and ends the process.
[[noreturn]] void ShutDown();

void ResetProject();
void OpenProjectFile(const QString& path);
// A fresh workspace picture, the project's theme (see LoadTheme) and the title.
void RebuildWorkspacePicture(ThemeLoad when = ThemeLoad::Project);
void StartBackupTimer();
void StopBackupTimer();
