/*
 * Shared window parts: the status bar's four fields, menu items tied to the event layer's command
 * numbers, and dialog windows. MainWindowDisabled is a scope guard that disables the main window
 * for as long as it lives. NewDialogWindow makes a window-modal dialog over the main window, and
 * WaitForModalWindow runs events until that dialog is done, deleted or hidden.
 */
#include "WindowParts.h"

#include "NotelResources.h"
#include "QuillmarkAppState.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

void AddStatusFields(QStatusBar* bar, QLabel* fields[4]) {
    // A width of 0 means no fixed width: the field gets stretch factor 1 and takes what the fixed
    // fields leave.
    const int widths[] = {90, 100, 0, 100};
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLabel(bar);
        field->setObjectName(QStringLiteral("statusField%1").arg(i));
        if (widths[i] > 0) {
            field->setFixedWidth(widths[i]);
            bar->addWidget(field);
        } else {
            bar->addWidget(field, 1);
        }
        fields[i] = field;
    }
}

void AddMenuItems(QMenu* menu, QWidget* window, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        // Number 0 adds a separator and nothing else.
        if (item.number == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QStringLiteral("menuItem%1").arg(item.number));
        if (item.icon)
            action->setIcon(EmbeddedIcon(QString::fromUtf8(item.icon)));
        // The command number makes the action's trigger dispatch that number to the window found
        // for the action; the handler, if given, is registered on `window` under the same number.
        SetCommandNumber(action, item.number);
        if (item.handler)
            SetEventHandler(window, EVENT_COMMAND, item.handler, item.number);
    }
}

// Scope guard: the main window stays disabled while the object lives. With no main window nothing
// happens either way.
MainWindowDisabled::MainWindowDisabled() : window_(App().mainWindow) {
    if (window_)
        window_->setEnabled(false);
}

// Re-enables and reactivates the main window so focus returns to it after the dialog.
MainWindowDisabled::~MainWindowDisabled() {
    if (window_) {
        window_->setEnabled(true);
        window_->activateWindow();
    }
}

// The dialog is owned by the main window and is window-modal, so it blocks input only to its
// parent chain.
QWidget* NewDialogWindow(const char* name, const QString& title, int width, int height) {
    auto* window =
        new QWidget(App().mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(title);
    window->setFixedSize(width, height);
    // Group boxes get a thin rounded border with the title drawn in the top margin.
    window->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
        " margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    window->setWindowModality(Qt::WindowModal);
    // A window made over the disabled main window starts disabled too.
    window->setEnabled(true);
    return window;
}

// Spins the event loop until `done` turns true (it is read by reference, so a handler can set it),
// the window is deleted or the window is hidden. WaitForMoreEvents blocks between events instead
// of busy-looping.
void WaitForModalWindow(QWidget* window, const bool& done) {
    const QPointer<QWidget> guard(window);
    while (!done && guard && guard->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Cleared after every wait, whatever ended it.
    App().backupTickPending = false;
}
