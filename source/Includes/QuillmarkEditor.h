// The editor windows in which notel contents are edited.
#pragma once

// Opens the editor of notel `id`, or brings its open editor to the front; -1 does nothing.
void OpenEditor(int id);
