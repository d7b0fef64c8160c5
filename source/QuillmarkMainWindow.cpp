#include "QuillmarkMainWindow.h"

#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "QuillmarkCommands.h"
#include "QuillmarkScroller.h"
#include "QuillmarkStructures.h"
#include "SearchAndCompileWindow.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QCloseEvent>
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
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    App().mainWindowCloseRequested = true;
}

MainWindow* TheMainWindow() { return qobject_cast<MainWindow*>(App().mainWindow.data()); }

void CreateStatusBar() {
    MainWindow* window = TheMainWindow();
    if (!window)
        return;
    QStatusBar* bar = window->statusBar();
    QLabel* fields[4];
    AddStatusFields(bar, fields);
    // The window is already open: a bar added now shows only when asked to.
    bar->show();
}

void AddStatusFields(QStatusBar* bar, QLabel* fields[4]) {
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

void SetStatusText(int field, const QString& text) {
    if (MainWindow* window = TheMainWindow())
        if (auto* label = window->statusBar()->findChild<QLabel*>(
                QStringLiteral("statusField%1").arg(field)))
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

// Shows a path as a menu text: an ampersand would otherwise mark a mnemonic.
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

void AddMenuItems(QMenu* menu, QWidget* window, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.number == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QStringLiteral("menuItem%1").arg(item.number));
        if (item.icon) {
            const QImage image = GetImage(QString::fromUtf8(item.icon));
            if (!image.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        SetCommandNumber(action, item.number);
        if (item.handler)
            SetEventHandler(window, EVENT_COMMAND, item.handler, item.number);
    }
}

void BuildMenuBar() {
    MainWindow* window = TheMainWindow();
    if (!window)
        return;
    // setMenuBar frees the old menu bar with its menus.
    auto* bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    window->setMenuBar(bar);

    QMenu* file = bar->addMenu(LanguageText(QStringLiteral("menu_title_file"), QStringLiteral("File")));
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
        window->setWindowTitle(QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - ") + file);
    }
}

void RedrawWorkspace() {
    // The workspace's paint renders the picture itself; only without a shown workspace is it
    // rendered here, so a redraw renders once.
    QWidget* view = App().workspace;
    if (view && view->isVisible())
        RepaintWorkspace();
    else
        DrawAllNotels();
}

void LayoutWorkspace(int clientWidth, int clientHeight) {
    MainWindow* window = TheMainWindow();
    QWidget* workspace = App().workspace;
    if (!window || !workspace)
        return;
    // The workspace fills the area between the menu bar and the status bar, two pixels
    // narrower than the window.
    // The status bar's own height may not be laid out yet when the window first gets its size.
    const QStatusBar* status = window->statusBar();
    const int statusHeight = status->isHidden() ? 0 : status->sizeHint().height();
    workspace->setGeometry(0, 0, std::max(0, clientWidth - 2),
                           std::max(0, clientHeight - App().menuBarHeight - statusHeight));
}

int MainWindowResized(EventRecord& record) {
    LayoutWorkspace(int(record.lParam & 0xFFFF), int((record.lParam >> 16) & 0xFFFF));
    CallDefaultProcessing(record);
    return 0;
}
