// Printing a notel's content page after page on a printer the user picks.
#pragma once

// Prints notel `id`: the text of its open editor, unsaved changes included, or else its stored
// content. An id that is not in the store prints nothing.
void PrintNotel(int id);
