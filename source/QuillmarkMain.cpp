#include "QuillmarkMain.h"

#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "Platform.h"
#include "QuillmarkBackup.h"
#include "QuillmarkEditor.h"
#include "QuillmarkLoad.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkPreferences.h"
#include "QuillmarkScroller.h"
#include "QuillmarkShortcuts.h"
#include "QuillmarkStructures.h"
#include "QuillmarkThemes.h"
#include "QuillmarkWorkspaceMouse.h"

#include <QApplication>
#include <QFont>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {

bool OpenMainWindow() {
    Preferences& prefs = Prefs();
    bool centre = false;
    if (prefs.mainWindowWidth == 0 || prefs.mainWindowHeight == 0) {
        prefs.mainWindowWidth = DEFAULT_MAIN_WINDOW_SIZE;
        prefs.mainWindowHeight = DEFAULT_MAIN_WINDOW_SIZE;
        centre = true;
    }
    App().selectedNotelId = -1;
    auto* window = new MainWindow();
    window->setWindowTitle(QStringLiteral("Quillmark"));
    window->resize(prefs.mainWindowWidth, prefs.mainWindowHeight);
    if (centre) {
        if (QScreen* screen = QApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    } else {
        window->move(prefs.mainWindowX, prefs.mainWindowY);
    }
    App().mainWindow = window;
    window->show();
    return true;
}

} // namespace

bool StartUp() {
    // Steps 1 and 2: Qt brings the platform services; the picture decoders and the global
    // containers are plain objects of the program.
    ResetGlobalState();
    LanguageNames().clear();
    LanguageTexts().clear();
    AppState& app = App();
    app.compilationWindow = nullptr;                                   // 3
    app.titleFont = QFont(QStringLiteral("Tahoma"));                   // 4
    app.titleFont.setPointSize(10);
    app.quitRequested = 0;                                             // 5
    app.defaultThemeName = QStringLiteral("Book");
    LoadEmbeddedImages();                                              // 6
    ListThemes();                                                      // 7
    ListLanguages(QStringLiteral("Languages"), LanguageNames());       // 8
    LoadPreferences();                                                 // 9
    LoadLanguage();                                                    // 10
    app.standardFont = QFont(Prefs().standardFontName);                // 11
    app.standardFont.setPointSize(std::max(1, Prefs().standardFontSize));
    ResetProject();                                                    // 12
    RebuildWorkspacePicture(ThemeLoad::StartUp);
    if (!OpenMainWindow())                                             // 13
        return false;
    CreateStatusBar();                                                 // 14
    BuildMenuBar();                                                    // 15
    SetStatusText(0, QStringLiteral("Area normal"));                   // 16
    auto* hidden = new QTextEdit(TheMainWindow()->Client());           // 17
    hidden->setGeometry(80000, 80000, 100, 100);
    hidden->hide();
    app.hiddenRichEdit = hidden;
    const int menuBarHeight = TheMainWindow()->menuBar()->sizeHint().height();
    app.workspace = CreateWorkspaceView(TheMainWindow()->Client(), 10, 10, 380,
                                        380 - menuBarHeight);          // 18
    RegisterWorkspaceHandlers();                                       // 19
    BuildPopupMenus();                                                 // 20
    app.menuBarHeight = menuBarHeight;                                 // 21
    ShowCompilationWindow();                                           // 22
    InstallShortcuts();                                                // 23
    UpdateTitle();                                                     // 24
    MainWindow* window = TheMainWindow();                              // 25
    window->resize(window->width(), Prefs().mainWindowHeight + 2);
    window->resize(window->width(), Prefs().mainWindowHeight);
    EnsureBackupFolder();                                              // 26
    StartBackupTimer();
    return true;
}

void RunMainLoop() {
    AppState& app = App();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (app.backupTickPending) {
            app.backupTickPending = false;
            BackupTick();
        }
        if (app.quitRequested != 0)
            break;
        if (app.mainWindowCloseRequested)
            break;
    }
}

void ShutDown() {
    StopBackupTimer();
    SavePreferences();
    Terminate();
}

void QuillmarkMain() {
    if (StartUp())
        RunMainLoop();
    else
        Terminate(); // the main window could not be opened: nothing shown, nothing saved
    ShutDown();
}

void ResetProject() {
    // The notels the open editors belong to are about to go.
    DiscardAllEditors();
    ProjectState& project = Project();
    project.theme.states.clear();
    project.compilationEntries.clear();
    project.notels.clear();
    project.cursor = -1;
    for (NotelType& slot : project.theme.types)
        slot = NotelType{};
    project.workspacePicture = QImage();
    App().currentFile.clear();
    project.theme.name = App().defaultThemeName;
    // A selection or drag of the old project names a notel the new one may not have.
    App().selectedNotelId = -1;
    App().dragging = 0;
    App().dragNotelId = -1;
    App().dragOffsetX = App().dragOffsetY = 0;
}

void OpenProjectFile(const QString& path) {
    ResetProject();
    // A file that does not parse is not taken as the current file: a later Save then asks
    // for a name instead of writing an empty project over it.
    if (LoadProjectFile(path))
        App().currentFile = path;
    RebuildWorkspacePicture();
    RefreshCompilationList();
    RedrawWorkspace();
    UpdateTitle();
}

void RebuildWorkspacePicture(ThemeLoad when) {
    Project().workspacePicture =
        QImage(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE, QImage::Format_RGB32);
    LoadTheme(when);
    UpdateTitle();
}

void StartBackupTimer() {
    AppState& app = App();
    if (!app.mainWindow) {
        ShowMessage(QStringLiteral("Error"), QStringLiteral("No Main-Window when init Timer!"));
        Terminate();
    }
    StopBackupTimer();
    // An interval of 0 minutes (or less) runs no timer: a timer firing at the shortest period
    // would write a backup at every turn of the loop.
    if (Prefs().backupMinutes <= 0)
        return;
    auto* timer = new QTimer(app.mainWindow);
    timer->setObjectName(QStringLiteral("backupTimer%1").arg(BACKUP_TIMER));
    const qint64 ms = app.backupIntervalMsOverride > 0 ? app.backupIntervalMsOverride
                                                       : qint64(Prefs().backupMinutes) * 60000;
    timer->setInterval(static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    // The timer is no control event, so the event layer has no message for it: the main loop
    // looks at the flag after each wait. A modal dialog or a pop-up menu waits for its own
    // events, so a tick that falls in such a wait is lost, not handled after it.
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        App().backupTickPending = true;
    });
    timer->start();
    app.backupTimer = timer;
}

void StopBackupTimer() {
    if (QTimer* timer = App().backupTimer) {
        timer->stop();
        delete timer;
    }
}
