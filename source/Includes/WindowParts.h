// The parts the program's windows share: the status bar's fields and menu items that report
// their commands through the event layer.
#pragma once

#include <initializer_list>

class QLabel;
class QMenu;
class QStatusBar;
class QWidget;
struct EventRecord;

// Adds the four status fields, 90, 100, the remaining width and 100 pixels wide, named
// "statusField0" to "statusField3", and returns them in `fields`.
void AddStatusFields(QStatusBar* bar, QLabel* fields[4]);

struct MenuItem {
    int number;                   // 0: a separator
    const char* text;             // with the shortcut label after the tab, which binds no key
    const char* icon;             // an embedded picture, or null
    int (*handler)(EventRecord&); // registered on `window` for the item's command, or null
};
// Adds menu items that report their commands to `window`, named "menuItem" + number.
void AddMenuItems(QMenu* menu, QWidget* window, std::initializer_list<MenuItem> items);
