// The commands of the main window's menus and shortcuts, and the recent-files list.
#pragma once

#include "QuillmarkCommandNumbers.h"
#include "QuillmarkProject.h" // AddRecentFile, the save pattern

#include <QString>

extern const char* const kProjectFilePatternOpen;
extern const char* const kWebSiteAddress;

void CommandNew();
void CommandOpen();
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
