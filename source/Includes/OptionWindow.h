// The options dialog: interface language, standard theme, standard font and size, automatic
// backup, and the open project's theme. It is modal: it runs its own event wait with the main
// window disabled.
#pragma once

class QComboBox;
class QString;
class QWidget;

// Shows the dialog and returns when it is closed; "Okay" applies what it shows.
void OpenOptionsDialog();
// The dialog window while it is open, else null.
QWidget* CurrentOptionsDialog();

// Adds every comma-separated field of `text` to `list` as one item, empty fields included.
void SplitList(const QString& text, QComboBox* list);

// Loads the standard font (editors opened from now on and printing use it) from the face and
// size in the preferences.
void LoadStandardFont();
