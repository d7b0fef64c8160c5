#include "QuillmarkMainWindow.h"

#include "Common/MenuText.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "ProjectNotifier.h"
#include "QuillmarkAppState.h"
#include "QuillmarkCommands.h"
#include "QuillmarkInstall.h"
#include "QuillmarkScroller.h"
#include "QuillmarkVersion.h"
#include "SearchAndCompileWindow.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QStatusBar>

MainWindow::MainWindow() : client_(new QWidget(this)) {
    setObjectName(QStringLiteral("mainWindow"));
    setCentralWidget(client_);
    // The title follows the project's file and the Recent menu the recent files; only the
    // program's main window follows them, not one a test made beside it.
    listener_ = AddProjectListener([this](ProjectChange change) {
        if (this != TheMainWindow())
            return;
        if (change == ProjectChange::Changed) {
            UpdateTitle();
        } else if (change == ProjectChange::FileName) {
            UpdateTitle();
            ShowWordTotal();
        } else if (change == ProjectChange::RecentFiles) {
            BuildMenuBar();
        } else if (change == ProjectChange::Words) {
            ShowWordTotal();
        }
    });
}

MainWindow::~MainWindow() { RemoveProjectListener(listener_); }

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (MayDiscardProject())
        App().mainWindowCloseRequested = true;
}

MainWindow* TheMainWindow() { return qobject_cast<MainWindow*>(App().mainWindow.data()); }

void CaptureMainWindowGeometry() {
    Preferences& p = Prefs();
    CaptureGeometry(App().mainWindow, p.mainWindowX, p.mainWindowY, p.mainWindowWidth,
                    p.mainWindowHeight);
}

void CreateStatusBar() {
    MainWindow* window = TheMainWindow();
    if (!window)
        return;
    QStatusBar* bar = window->statusBar();
    QLabel* fields[4];
    AddStatusFields(bar, fields);
    // The window is already open: a bar added now shows only when asked to.
    bar->show();
    ShowWordTotal();
}

void ShowWordTotal() {
    const ProjectState& project = Project();
    // While a loaded project's words are still being counted the field stays empty rather than
    // show a figure that is not the total; it is filled when the count arrives.
    const qint64 total = KnownWordTotal();
    if (total < 0) {
        SetStatusText(WORD_TOTAL_FIELD, QString());
        return;
    }
    QString text = QStringLiteral("Wörter: ") + QString::number(total);
    if (project.targetWordCount > 0)
        text += QStringLiteral(" von ") + QString::number(project.targetWordCount);
    SetStatusText(WORD_TOTAL_FIELD, text);
}

void SetStatusText(int field, const QString& text) {
    if (MainWindow* window = TheMainWindow())
        if (auto* label =
                window->statusBar()->findChild<QLabel*>(QStringLiteral("statusField%1").arg(field)))
            label->setText(text);
}

namespace {

// A menu command: runs the command and returns 0, as every menu handler does.
template <void (*Command)()> int Run(EventRecord&) {
    Command();
    return 0;
}

int RunOpenRecent(EventRecord& record) {
    CommandOpenRecent(record.data1);
    CallDefaultProcessing(record);
    return 0;
}

template <void (*Command)()> int RunThenDefault(EventRecord& record) {
    Command();
    CallDefaultProcessing(record);
    return 0;
}

} // namespace

void BuildMenuBar() {
    MainWindow* window = TheMainWindow();
    if (!window)
        return;
    // setMenuBar frees the old menu bar with its menus.
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    window->setMenuBar(bar);

    QMenu* file = bar->addMenu(
        MenuText(LanguageText(QStringLiteral("menu_title_file"), QStringLiteral("File"))));
    file->setObjectName(QStringLiteral("menuFile"));
    AddMenuItems(file, window,
                 {{CMD_NEW, "Neu\tCtrl+N", "new", Run<CommandNew>},
                  {CMD_OPEN, "Öffnen\tCtrl+O", "open", Run<CommandOpen>},
                  {0, nullptr, nullptr, nullptr}});
    QMenu* recent = file->addMenu(QStringLiteral("Recent"));
    recent->setObjectName(QStringLiteral("menuRecent"));
    const auto& paths = Prefs().recentFiles;
    // The last slot is kept in the preferences but never shown.
    for (int slot = 0; slot < RECENT_FILE_SLOTS - 1; ++slot) {
        const QString& path = paths[static_cast<size_t>(slot)];
        if (path.isEmpty())
            continue;
        const int number = CMD_RECENT_FIRST + slot;
        QAction* action = recent->addAction(MenuText(path));
        action->setObjectName(QStringLiteral("menuItem%1").arg(number));
        SetCommandNumber(action, number);
        SetEventHandler(window, EVENT_COMMAND, RunOpenRecent, number);
    }
    AddMenuItems(file, window,
                 {{0, nullptr, nullptr, nullptr},
                  {CMD_SAVE, "Save\tCtrl+S", "save", Run<CommandSave>},
                  {CMD_SAVE_AS, "Save as\tCtrl+A", "saveas", Run<CommandSaveAs>},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_IMPORT, "Import Notel-Project", "import", RunThenDefault<CommandImport>},
                  {0, nullptr, nullptr, nullptr},
                  {CMD_QUIT, "Close\tCtrl+C", "exit", Run<CommandQuit>}});

    QMenu* extras = bar->addMenu(QStringLiteral("Extras"));
    extras->setObjectName(QStringLiteral("menuExtras"));
    AddMenuItems(
        extras, window,
        {{CMD_SEARCH_AND_COMPILE, "Suchen und kompilieren\tCtrl+F", nullptr, Run<ShowSearchWindow>},
         {CMD_COMPILE, "Kompilieren...\tF8", nullptr, Run<ShowCompilationWindow>},
         {0, nullptr, nullptr, nullptr},
         {CMD_WORD_COUNT, "Wortzahl\tF9", nullptr, Run<CommandWordCount>},
         {0, nullptr, nullptr, nullptr},
         {CMD_OPTIONS, "Optionen\tF11", nullptr, Run<CommandOptions>}});

    QMenu* help = bar->addMenu(QStringLiteral("Hilfe"));
    help->setObjectName(QStringLiteral("menuHilfe"));
    AddMenuItems(help, window,
                 {{CMD_HELP, "Hilfe\tF1", nullptr, Run<CommandHelp>},
                  {CMD_WEB_SITE, "Website...", nullptr, RunThenDefault<CommandWebSite>},
                  {CMD_ABOUT, "Über Quillmark...", nullptr, Run<CommandAbout>}});

    QMenu* dev = bar->addMenu(QStringLiteral("Dev"));
    dev->setObjectName(QStringLiteral("menuDev"));
    AddMenuItems(
        dev, window,
        {{CMD_CREATE_TEST_NOTELS, "Erzeuge Test-Notels", nullptr, Run<CommandCreateTestNotels>}});
}

void UpdateTitle() {
    if (QWidget* window = App().mainWindow) {
        const QString file =
            App().currentFile.isEmpty() ? QStringLiteral("unknown.nxl") : App().currentFile;
        // A "*" after the name while the project has changes its file does not have.
        const QString mark = Project().changed ? QStringLiteral("*") : QString();
        window->setWindowTitle(QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - ") + file +
                               mark);
    }
}

void LayoutWorkspace(int clientWidth, int clientHeight) {
    MainWindow* window = TheMainWindow();
    QWidget* workspace = App().workspace;
    if (!window || !workspace)
        return;
    // The client area lies between the menu bar and the status bar; the workspace fills it,
    // two pixels narrower.
    workspace->setGeometry(0, 0, std::max(0, clientWidth - 2), std::max(0, clientHeight));
}

int MainWindowResized(EventRecord& record) {
    LayoutWorkspace(int(record.lParam & 0xFFFF), int((record.lParam >> 16) & 0xFFFF));
    CallDefaultProcessing(record);
    return 0;
}

namespace {

int FilesDropped(EventRecord& record) {
    // Only a project file opens: anything else dropped by mistake leaves the project alone.
    for (const QString& path : DroppedFiles(record)) {
        if (!IsProjectFileName(path))
            continue;
        // Opened once the drop is over, so a message the opening shows does not hold up the
        // program the file was dragged from.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path] {
                if (MayDiscardProject())
                    OpenProjectNamed(path);
            },
            Qt::QueuedConnection);
        break;
    }
    return 0;
}

} // namespace

void AcceptDroppedProjects() {
    if (QWidget* window = TheMainWindow())
        SetEventHandler(window, EVENT_FILESDROPPED, FilesDropped);
}
