// The commands of the main window's menus and shortcuts, and the recent-files list.
#pragma once

#include "QuillmarkCommandNumbers.h"
#include "QuillmarkProject.h" // AddRecentFile, the save pattern

#include <QString>

extern const char* const kProjectFilePatternOpen;
extern const char* const kWebSiteAddress;

// Whether the open project may be closed or replaced: an unchanged one may; a changed one only
// once the user saved it or chose to discard its changes ("Abbrechen" keeps everything).
bool MayDiscardProject();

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
