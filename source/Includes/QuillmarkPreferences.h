// The preferences file quillmark.ini in the working folder: read once at start, written once
// at quit. The settings themselves live in Prefs() (QuillmarkStructures.h).
#pragma once

// Fills Prefs() from quillmark.ini; every setting the file lacks (or the whole file, when it
// cannot be read) takes its default.
void LoadPreferences();
// Writes quillmark.ini anew from Prefs(). A file that cannot be written is reported on standard
// error with its reason. The windows record their geometry in Prefs() first
// (CaptureWindowGeometry, QuillmarkMain.h).
void SavePreferences();
