// Printing a notel's content page after page on a printer the user picks.
#pragma once

class QTextEdit;
class QWidget;

// Prints notel `id`: the text of its open editor, unsaved changes included, or else its stored
// content. An id that is not in the store prints nothing.
void PrintNotel(int id);

// Prints the whole text of `richText` with margins in whole inches, after the printer-setup
// dialog owned by `owner`. Returns the number of pages printed: 0 when the dialog was cancelled,
// at least 1 otherwise (an empty text prints one empty page).
int PrintRichText(QWidget* owner, QTextEdit* richText, int marginLeft, int marginRight,
                  int marginTop, int marginBottom);
