// The windows' runtime state: the main window and its controls, the pop-up menus, the fonts,
// the workspace drag and the main loop's flags. One global instance, reached through App().
#pragma once

#include "QuillmarkStructures.h"

#include <QFont>
#include <QPointer>
#include <QString>

class QWidget;
class QMenu;
class QTextEdit;
class QTimer;

struct AppState {
    QFont standardFont;
    QFont titleFont;
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> workspace;
    QPointer<QTextEdit> hiddenRichEdit;
    int menuBarHeight = 0;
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
};

AppState& App();
// Copies a window's frame position and inner size into the four fields of the preferences. A
// window that does not exist leaves them, so it opens again where it was.
void CaptureGeometry(const QWidget* window, int& x, int& y, int& width, int& height);
// Fresh state for the windows and the model (start of the program, and between tests).
void ResetGlobalState();
