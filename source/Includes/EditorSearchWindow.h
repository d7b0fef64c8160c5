// The one find and replace window, "Suchen und ersetzen", which works on the text control of
// the editor that called it last.
#pragma once

class QTextEdit;
class QWidget;

// Shows the window (built on first use) in front and makes `target` the text it works on.
void OpenFindWindow(QTextEdit* target);
// Repeats the last find in `target`, which becomes the window's target; with nothing searched
// yet, opens the window instead.
void FindNext(QTextEdit* target);
// The window, or null while it was never opened.
QWidget* FindWindow();

// Destroys the window and forgets the search (between tests).
void ResetFindWindow();
