// The editor windows in which notel contents are edited.
#pragma once

class QWidget;

// Opens the editor of notel `id`, or brings its open editor to the front; -1 does nothing.
void OpenEditor(int id);
// Closes notel `id`'s editor, handing its text back to the notel; no editor, nothing happens.
void CloseEditor(int id);
// Puts the text of notel `id`'s open editor into the notel's content.
void CommitEditor(int id);
// Shows notel `id`'s content again in its open editor, in the standard font.
void ReloadEditor(int id);
// The window of notel `id`'s editor, or nullptr when it has none.
QWidget* FindEditorWindow(int id);
