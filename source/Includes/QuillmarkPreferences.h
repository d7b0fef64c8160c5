// The preferences file quillmark.ini: read once at start, written once at quit.
#pragma once

void LoadPreferences();
// Records the current geometries of the main window and the compilation window, then writes
// quillmark.ini.
void SavePreferences();
void CaptureWindowGeometry();
