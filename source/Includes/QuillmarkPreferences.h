// The preferences file quillmark.ini in the working folder: read once at start, written once
// at quit. The settings themselves live in Prefs() (QuillmarkStructures.h).
#pragma once

// Fills Prefs() from quillmark.ini; every setting the file lacks (or the whole file, when it
// cannot be read) takes its default.
void LoadPreferences();
// Records the current geometries of the main window and the compilation window, then writes
// quillmark.ini anew. A file that cannot be written is reported on standard error with its
// reason.
void SavePreferences();
// Copies the frame position and inner size of the main window and of the compilation window
// into Prefs(); a window that does not exist gives 0 for all four.
void CaptureWindowGeometry();
