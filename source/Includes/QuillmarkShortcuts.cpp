/*
 * Installs the main window's keyboard shortcuts: each one is parented to the main window, named
 * after its command number and tagged with that number through SetCommandNumber. Nothing is
 * installed while there is no main window.
 */
#include "QuillmarkShortcuts.h"

#include "QuillmarkAppState.h"
#include "QuillmarkCommandNumbers.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

void InstallShortcuts() {
    QWidget* window = App().mainWindow;
    if (!window)
        return;
    // Each key sends its menu item's command. The Options item is labelled F11; its key is F12.
    const struct {
        QKeySequence key;
        int command;
    } shortcuts[] = {
        {QKeySequence(Qt::Key_F8), CMD_COMPILE},
        {QKeySequence(Qt::Key_F9), CMD_WORD_COUNT},
        {QKeySequence(Qt::Key_F12), CMD_OPTIONS},
        {QKeySequence(Qt::CTRL | Qt::Key_S), CMD_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_O), CMD_OPEN},
    };
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(s.key, window);
        // For example, the Ctrl+S shortcut is named "shortcut" followed by CMD_SAVE's number.
        shortcut->setObjectName(QStringLiteral("shortcut%1").arg(s.command));
        SetCommandNumber(shortcut, s.command);
    }
}
