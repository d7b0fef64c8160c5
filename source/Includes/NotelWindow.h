// The notel details dialog, which creates a notel or edits one.
#pragma once

// Opens the dialog at a workspace point for notel `id`, or for a new notel when id is -1.
void OpenNotelDialog(int x, int y, int id);
