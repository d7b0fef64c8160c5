// The program's records: one notel, the open project, the application's runtime state and the
// preferences. Each has exactly one global instance, reached through App(), Project() and
// Prefs(); ResetGlobalState() gives fresh ones (start of the program, and between tests).
#pragma once

#include "QuillmarkConstants.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QWidget;
class QMenu;
class QTextEdit;
class QTimer;

struct Notel {
    int id = 0;
    int type = 0;
    QString title;
    QString desc;
    QString content;
    int state = 0;
    int x = 0;
    int y = 0;
    int connect_id = -1;
    QString connect_title; // only while an older project is imported; never saved
};

// Colours are 24-bit values with red in the lowest byte.
using Colour = quint32;

struct NotelType {
    QString name; // empty: a free slot
    QImage icon;  // null when no icon is loaded
    int size = 0; // drawing size in pixels; 0 without an icon
};

struct Theme {
    QString name;
    QString iconFolder;
    Colour backgroundColour = 0xFFFFFF;
    Colour labelColour = 0;
    Colour textColour = 0;
    Colour selectedColour = 0xFF0000;
    Colour lineColour = 0xFF;
    int labelTransparent = 1;
    QString stateDescription = QStringLiteral("State Description");
    QStringList states;
    std::array<NotelType, THEME_TYPE_SLOTS> types;
};

struct CompilationEntry {
    int position = 0;
    int notelId = 0;
};

struct ProjectState {
    // The notel store: list order is the order of drawing, hit testing and saving.
    std::vector<Notel> notels;
    int cursor = -1; // index of the current notel, -1 for none
    int nextNotelId = 0; // not reset by ResetProject

    Theme theme;

    std::vector<CompilationEntry> compilationEntries;
    int useDescription = 0; // check box "Beschreibung"
    int useContent = 0;     // check box "Inhalt"

    int workspaceSize = 0;
    int boldBaseType = 0;
    int targetWordCount = 0;

    QImage workspacePicture; // null while none exists
};

struct AppState {
    QString defaultThemeName = QStringLiteral("Book");
    QFont standardFont;
    QFont titleFont;
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> workspace;
    QPointer<QTextEdit> hiddenRichEdit;
    int menuBarHeight = 0;
    int selectedNotelId = -1;
    QPointer<QWidget> compilationWindow; // null: the window does not exist
    QString currentFile;
    int quitRequested = 0;

    // The main loop's view of the main window: a tick of BACKUP_TIMER waiting to be handled,
    // and a close request of the main window.
    QPointer<QTimer> backupTimer;
    bool backupTickPending = false;
    bool mainWindowCloseRequested = false;
    // Set by a backup that could not be written and said so; cleared by one that succeeds.
    bool backupFailureReported = false;
    // Above 0: the backup timer's interval in ms in place of the minutes of the preferences,
    // so that a test sees the timer fire without waiting for minutes.
    int backupIntervalMsOverride = 0;

    // Workspace mouse handling and pop-up menus.
    QPointer<QMenu> workspacePopup;
    QPointer<QMenu> notelPopup;
    QPointer<QMenu> editorPopup;
    QPointer<QMenu> compilationPopup;
    int dragging = 0;
    int dragNotelId = -1;
    int dragOffsetX = 0;
    int dragOffsetY = 0;
    // The workspace point of the right press that opened the workspace pop-up: "Add Notel"
    // puts the new notel there, under the pointer however far the workspace is scrolled.
    int popupWorkspaceX = 0;
    int popupWorkspaceY = 0;
};

struct Preferences {
    QString standardFontName = QStringLiteral("Georgia");
    int standardFontSize = 11;
    QString languageName = QStringLiteral("English");
    int mainWindowX = 0;
    int mainWindowY = 0;
    int mainWindowWidth = 0;
    int mainWindowHeight = 0;
    int compilationWindowX = -1;
    int compilationWindowY = -1;
    int compilationWindowWidth = 0;
    int compilationWindowHeight = 0;
    int notelWindowX = -1;
    int notelWindowY = -1;
    int notelWindowWidth = 0;
    int notelWindowHeight = 0;
    int backupEnabled = 0;
    int backupMinutes = 15;
    std::array<QString, RECENT_FILE_SLOTS> recentFiles;
};

AppState& App();
ProjectState& Project();
Preferences& Prefs();
void ResetGlobalState();
