// Every command number of the program. Menu items, pop-up items and shortcuts all fire
// EVENT_COMMAND with their number on the main window, so the numbers share one handler-key
// space there: two commands with one number would run each other's handler. The checks below
// keep every number and block of numbers apart.
#pragma once

#include "QuillmarkConstants.h"

#include <array>
#include <cstddef>

// The main window's menu items and shortcuts: 1 to 36.
constexpr int MAIN_COMMANDS_FIRST = 1;
constexpr int MAIN_COMMANDS_LAST = 36;
// The pop-up menus of the workspace, the notels, the editor and the compilation: 37 to 79.
constexpr int POPUP_COMMANDS_FIRST = 37;
constexpr int POPUP_COMMANDS_LAST = 79;

enum MainCommand {
    CMD_NEW = 1,
    CMD_OPEN = 2,
    CMD_SAVE = 3,
    CMD_SAVE_AS = 4,
    CMD_IMPORT = 5,
    CMD_QUIT = 7,
    CMD_RECENT_FIRST = 8, // 8 + slot, for slots 0 to 19
    CMD_RECENT_LAST = 27,
    CMD_SEARCH_AND_COMPILE = 29,
    CMD_COMPILE = 30,
    CMD_WORD_COUNT = 31,
    CMD_OPTIONS = 32,
    CMD_HELP = 33,
    CMD_WEB_SITE = 34,
    CMD_ABOUT = 35,
    CMD_CREATE_TEST_NOTELS = 36,
};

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

namespace command_numbers {

struct Block {
    int first;
    int last;
};

// Each command with the numbers it takes; a new command goes into one of these lists.
constexpr std::array kMainBlocks{
    Block{CMD_NEW, CMD_NEW},
    Block{CMD_OPEN, CMD_OPEN},
    Block{CMD_SAVE, CMD_SAVE},
    Block{CMD_SAVE_AS, CMD_SAVE_AS},
    Block{CMD_IMPORT, CMD_IMPORT},
    Block{CMD_QUIT, CMD_QUIT},
    Block{CMD_RECENT_FIRST, CMD_RECENT_LAST},
    Block{CMD_SEARCH_AND_COMPILE, CMD_SEARCH_AND_COMPILE},
    Block{CMD_COMPILE, CMD_COMPILE},
    Block{CMD_WORD_COUNT, CMD_WORD_COUNT},
    Block{CMD_OPTIONS, CMD_OPTIONS},
    Block{CMD_HELP, CMD_HELP},
    Block{CMD_WEB_SITE, CMD_WEB_SITE},
    Block{CMD_ABOUT, CMD_ABOUT},
    Block{CMD_CREATE_TEST_NOTELS, CMD_CREATE_TEST_NOTELS},
};
constexpr std::array kPopupBlocks{
    Block{CMD_ADD_NOTEL, CMD_ADD_NOTEL},
    Block{CMD_EDIT, CMD_EDIT},
    Block{CMD_NOTEL_WORD_COUNT, CMD_NOTEL_WORD_COUNT},
    Block{CMD_ADD_TO_COMPILATION, CMD_ADD_TO_COMPILATION},
    Block{CMD_MERGE, CMD_MERGE},
    Block{CMD_REMOVE_CONNECTION, CMD_REMOVE_CONNECTION},
    Block{CMD_PRINT, CMD_PRINT},
    Block{CMD_DELETE, CMD_DELETE},
    Block{CMD_PROPERTIES, CMD_PROPERTIES},
    Block{CMD_STATE_FIRST, CMD_STATE_LAST},
    Block{CMD_EDITOR_UNDO, CMD_EDITOR_UNDO},
    Block{CMD_EDITOR_COPY, CMD_EDITOR_COPY},
    Block{CMD_EDITOR_CUT, CMD_EDITOR_CUT},
    Block{CMD_EDITOR_PASTE, CMD_EDITOR_PASTE},
    Block{CMD_EDITOR_SELECT_ALL, CMD_EDITOR_SELECT_ALL},
    Block{CMD_COMPILATION_REMOVE, CMD_COMPILATION_REMOVE},
};

template <std::size_t N>
constexpr bool WithinRange(const std::array<Block, N>& blocks, int first, int last) {
    for (const Block& b : blocks)
        if (b.first > b.last || b.first < first || b.last > last)
            return false;
    return true;
}

template <std::size_t N> constexpr bool ApartFromEachOther(const std::array<Block, N>& blocks) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (blocks[i].first <= blocks[j].last && blocks[j].first <= blocks[i].last)
                return false;
    return true;
}

static_assert(MAIN_COMMANDS_LAST < POPUP_COMMANDS_FIRST, "the two ranges overlap");
static_assert(WithinRange(kMainBlocks, MAIN_COMMANDS_FIRST, MAIN_COMMANDS_LAST),
              "a main-window command lies outside its range");
static_assert(WithinRange(kPopupBlocks, POPUP_COMMANDS_FIRST, POPUP_COMMANDS_LAST),
              "a pop-up command lies outside its range");
static_assert(ApartFromEachOther(kMainBlocks), "two main-window commands share a number");
static_assert(ApartFromEachOther(kPopupBlocks), "two pop-up commands share a number");
// The recent-files menu shows every slot but the last; the state menu has an item per state.
static_assert(CMD_RECENT_LAST - CMD_RECENT_FIRST + 1 == RECENT_FILE_SLOTS - 1);
static_assert(CMD_STATE_LAST - CMD_STATE_FIRST + 1 >= THEME_STATE_SLOTS);

} // namespace command_numbers
