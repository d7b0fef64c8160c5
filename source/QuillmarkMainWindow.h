// The main window: its frame, menu bar, status bar, title and commands.
#pragma once

#include <QMainWindow>
#include <initializer_list>

class QLabel;
class QMenu;
class QStatusBar;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow();

    // The client area in which the workspace control is placed.
    QWidget* Client() const { return client_; }

  protected:
    // Closing the main window is a request to the main loop, which ends the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* client_;
};

MainWindow* TheMainWindow();

void CreateStatusBar();
// Adds the four status fields, 90, 100, the remaining width and 100 pixels wide, named
// "statusField0" to "statusField3", and returns them in `fields`.
void AddStatusFields(QStatusBar* bar, QLabel* fields[4]);
void SetStatusText(int field, const QString& text);
void BuildMenuBar();

struct EventRecord;
struct MenuItem {
    int number;                   // 0: a separator
    const char* text;             // with the shortcut label after the tab, which binds no key
    const char* icon;             // an embedded picture, or null
    int (*handler)(EventRecord&); // registered on `window` for the item's command, or null
};
// Adds menu items that report their commands to `window`, named "menuItem" + number.
void AddMenuItems(QMenu* menu, QWidget* window, std::initializer_list<MenuItem> items);
// Sets the caption from currentFile.
void UpdateTitle();
// Draws all notels into the workspace picture and repaints the workspace.
void RedrawWorkspace();
// Lays the workspace control out for a main window of this inner size.
void LayoutWorkspace(int clientWidth, int clientHeight);
// The main window's EVENT_SIZE handler.
int MainWindowResized(EventRecord& record);
