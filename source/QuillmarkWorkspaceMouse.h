// What the user does with the mouse on the workspace, and the pop-up menus.
#pragma once

// Registers the workspace's mouse handlers and the main window's resize handler.
void RegisterWorkspaceHandlers();
void BuildPopupMenus();
