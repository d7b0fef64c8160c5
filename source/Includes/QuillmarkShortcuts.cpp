#include "QuillmarkShortcuts.h"

// The shortcuts land with the main window's commands.
void InstallShortcuts() {}
