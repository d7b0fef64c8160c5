// What the user does with the mouse on the workspace, and the pop-up menus.
#pragma once

#include "QuillmarkCommandNumbers.h"

// Registers the workspace's mouse handlers and the main window's resize handler.
void RegisterWorkspaceHandlers();
// Builds the four pop-up menus and registers the pop-up commands on the main window.
void BuildPopupMenus();
// Rebuilds the notel pop-up for notel `id` and shows it at the screen position (sx, sy).
void ShowNotelPopup(int id, int sx, int sy);
