// The main window: its frame, menu bar, status bar, title and commands.
#pragma once

#include "WindowParts.h"

#include <QMainWindow>

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    ~MainWindow() override;

    // The client area in which the workspace control is placed.
    QWidget* Client() const { return client_; }

protected:
    // Closing the main window is a request to the main loop, which ends the program.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* client_;
    int listener_; // its ProjectNotifier listener
};

MainWindow* TheMainWindow();
// Records the main window's frame position and inner size in Prefs(); without a main window
// the stored geometry stays.
void CaptureMainWindowGeometry();

// The status bar's field with the project's word total.
constexpr int WORD_TOTAL_FIELD = 2;

void CreateStatusBar();
void SetStatusText(int field, const QString& text);
// Shows the project's word total, and the target word count when the project has one.
void ShowWordTotal();
void BuildMenuBar();

// Sets the caption from currentFile.
void UpdateTitle();
// Lays the workspace control out for a main window of this inner size.
void LayoutWorkspace(int clientWidth, int clientHeight);
// The main window's EVENT_SIZE handler.
int MainWindowResized(EventRecord& record);
// Lets a project file dropped on the main window open as Open does.
void AcceptDroppedProjects();
