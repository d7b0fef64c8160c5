// The commands of the main window's menus and shortcuts, and the recent-files list.
#pragma once

#include <QString>

// Command numbers of the main window's menu items.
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

extern const char* const kProjectFilePatternOpen;
extern const char* const kProjectFilePatternSave;
extern const char* const kWebSiteAddress;

void CommandNew();
void CommandOpen();
// Opens the project file at `path` as Open does once a file is chosen.
void OpenProjectNamed(const QString& path);
void CommandOpenRecent(int item);
void CommandSave();
void CommandSaveAs();
void CommandImport();
void CommandQuit();
void CommandWordCount();
void CommandOptions();
void CommandHelp();
void CommandWebSite();
void CommandAbout();
void CommandCreateTestNotels();

// Records a path among the recent files (at the front; a path already there changes nothing)
// and rebuilds the menu bar.
void AddRecentFile(const QString& path);
