// The editor windows in which notel contents are edited: one window per notel, any number at
// once, each with its menu bar, toolbar, text control and word count.
#pragma once

#include <QPointer>

class QLabel;
class QMenuBar;
class QTextEdit;
class QToolBar;
class QWidget;

// Command numbers of the editor's menu and toolbar (72 to 76 are shared with the editor's
// pop-up menu and listed with it).
enum EditorCommand {
    CMD_EDITOR_IMPORT_TEXT = 67,
    CMD_EDITOR_SAVE = 68,
    CMD_EDITOR_PRINT = 69,
    CMD_EDITOR_CLOSE = 71,
    CMD_EDITOR_SEARCH = 77,
    CMD_EDITOR_SEARCH_NEXT = 78,
};

// One open editor, attached to its window and its text control as "sNotelEditor".
struct NotelEditor {
    QPointer<QWidget> window;
    QLabel* statusFields[4] = {};
    QMenuBar* menuBar = nullptr;
    QToolBar* toolbar = nullptr;
    QPointer<QTextEdit> text;
    int notelId = -1;
    int topOffset = 0; // menu bar and toolbar height, used when laying out the text control
};

// Opens the editor of notel `id`, or brings its open editor to the front; -1 does nothing.
void OpenEditor(int id);
// Closes notel `id`'s editor, handing its text back to the notel; no editor, nothing happens.
void CloseEditor(int id);
// Closes notel `id`'s editor without handing its text back: the notel is gone.
void DiscardEditor(int id);
// Closes every editor without handing text back, as when the project they edit is replaced.
void DiscardAllEditors();
// Puts the text of notel `id`'s open editor into the notel's content.
void CommitEditor(int id);
// Puts the text of every open editor into its notel's content, as before the project is saved.
void CommitAllEditors();
// Shows notel `id`'s content again in its open editor, in the standard font.
void ReloadEditor(int id);
// The window of notel `id`'s editor, or nullptr when it has none.
QWidget* FindEditorWindow(int id);
// The editor attached to a window or text control, or null.
NotelEditor* EditorOf(const QWidget* windowOrText);

// Destroys every editor window at once (between tests).
void ResetEditorWindows();
