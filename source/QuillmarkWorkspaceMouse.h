// What the user does with the mouse on the workspace, and the pop-up menus.
#pragma once

// Registers the workspace's mouse handlers and the main window's resize handler.
void RegisterWorkspaceHandlers();
// Builds the four pop-up menus and registers the pop-up commands on the main window.
void BuildPopupMenus();
// Rebuilds the notel pop-up for notel `id` and shows it at the screen position (sx, sy).
void ShowNotelPopup(int id, int sx, int sy);

// Command numbers of the pop-up menus.
enum PopupCommand {
    CMD_ADD_NOTEL = 37,
    CMD_EDIT = 38,
    CMD_NOTEL_WORD_COUNT = 39,
    CMD_ADD_TO_COMPILATION = 40,
    CMD_MERGE = 41,
    CMD_REMOVE_CONNECTION = 42,
    CMD_PRINT = 43,
    CMD_DELETE = 44,
    CMD_PROPERTIES = 45,
    CMD_STATE_FIRST = 46, // 46 + the state's index
    CMD_STATE_LAST = 65,
    CMD_EDITOR_UNDO = 72,
    CMD_EDITOR_COPY = 73,
    CMD_EDITOR_CUT = 74,
    CMD_EDITOR_PASTE = 75,
    CMD_EDITOR_SELECT_ALL = 76,
    CMD_COMPILATION_REMOVE = 79,
};
