// The notel details dialog, which creates a notel or edits the title, type and description of
// one. It is modal: it runs its own event wait with the main window disabled.
#pragma once

class QWidget;

// Opens the dialog for notel `id`, or for a new notel when id is -1, and returns when it is
// closed. A new notel is placed at the workspace point (x, y) when the user confirms; for an
// existing one x and y are not used. A missing id ends the program.
void OpenNotelDialog(int x, int y, int id);
// The dialog window while it is open, else null.
QWidget* CurrentNotelDialog();
