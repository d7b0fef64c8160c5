// The compilation: the ordered list of notels whose descriptions and contents are joined into
// the compilation notel, the window in which the list is ordered and compiled, and merging a
// notel with the notels it is connected to.
#pragma once

#include <QString>

class QWidget;

// Creates the compilation window on first use (hidden, as at start-up), otherwise shows it
// and makes it active; then refills its list.
void ShowCompilationWindow();
// Start-up makes its compilation window once the main window has first painted: Defer marks it
// as due, and MakeDeferred makes it then (hidden, as ShowCompilationWindow's first call does)
// unless there is one by then. A ShowCompilationWindow while it is due makes it first, so F8
// shows the window as it would have at any later time.
void DeferCompilationWindow();
void MakeDeferredCompilationWindow();
// Refills the window's list with the titles of the entries' notels and renumbers the entries.
void RefreshCompilationList();
// Appends notel `id` to the compilation unless it is in it already.
void AddToCompilation(int id);
void ClearCompilation();
// The id of the compilation notel, created at 20, 20 when the store has none.
int FindOrCreateCompilationNotel();
// Joins the entries' descriptions and/or contents into the compilation notel.
void CompileText();
// Appends the contents of the notels the selected notel is connected to onto its own content.
void MergeConnectedNotels();

// The list text of an entry whose notel does not exist (possible only from a file).
QString MissingNotelListText(int id);

// Deletes the compilation window and forgets any drag (between tests).
void ResetCompilationWindow();
// Records the compilation window's frame position and inner size in Prefs(); without the window
// the stored geometry stays.
void CaptureCompilationWindowGeometry();
