// Start-up, the main loop and shutdown.
#pragma once

// The whole program: start-up, main loop, shutdown. Never returns.
[[noreturn]] void QuillmarkMain();

// Start-up steps 1 to 26. Returns false when the main window could not be opened.
bool StartUp();
// Waits for events until the quit command or a close request of the main window.
void RunMainLoop();
// Stops the backup timer, writes the preferences and ends the process.
[[noreturn]] void ShutDown();

// Records the geometry of the main window and of the compilation window in Prefs(); a window
// that does not exist keeps the geometry stored for it.
void CaptureWindowGeometry();

void StartBackupTimer();
void StopBackupTimer();
