// The compilation: the ordered list of notels joined into the compilation notel, and its window.
#pragma once

void ShowCompilationWindow();
void RefreshCompilationList();
// Appends notel `id` to the compilation unless it is in it already.
void AddToCompilation(int id);
void MergeConnectedNotels();
// Records the compilation window's frame position and inner size in Prefs(); without the window
// the stored geometry stays.
void CaptureCompilationWindowGeometry();
