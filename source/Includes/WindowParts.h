// The parts the program's windows share: the status bar's fields and menu items that report
// their commands through the event layer.
#pragma once

#include <QPointer>
#include <QString>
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

// Keeps the main window disabled while a modal window of the program is open, and enables and
// activates it again however that window ends.
class MainWindowDisabled {
public:
    MainWindowDisabled();
    ~MainWindowDisabled();
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    QPointer<QWidget> window_;
};

// A dialog window over the main window: title bar, system menu and close box, a fixed inner size,
// modal to the main window. Its frames carry their caption on the top line, so the controls
// placed below a caption stay inside the frame.
QWidget* NewDialogWindow(const char* name, const QString& title, int width, int height);
// Names a control of a dialog and puts it at its place in its parent.
template <typename Control>
Control* PlaceControl(Control* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x, y, width, height);
    return control;
}

// A modal window's own event wait: runs the application's events until `done` is set or the
// window is gone or hidden. The main loop does not run meanwhile, so a backup tick of that time
// is dropped.
void WaitForModalWindow(QWidget* window, const bool& done);
