/*
 * Starts the program, runs its event loop and shuts it down. StartUp loads the global state,
 * preferences, language, fonts and an empty project, then opens the main window and builds the
 * bars, the workspace, the shortcuts and the backup timer. The hidden rich text control, the popup
 * menus and the compilation window wait for the workspace's first paint. RunMainLoop pumps Qt
 * events and polls the app state's flags for backup ticks and quitting. ShutDown stops the timer,
 * keeps the window geometry and saves the preferences before terminating.
 */
#include "QuillmarkMain.h"

#include "CaretRest.h"
#include "Common/FontSubstitutes.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "OptionWindow.h"
#include "Platform.h"
#include "QuillmarkAppState.h"
#include "QuillmarkBackup.h"
#include "QuillmarkCommands.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkPreferences.h"
#include "QuillmarkProject.h"
#include "QuillmarkScroller.h"
#include "QuillmarkShortcuts.h"
#include "QuillmarkThemes.h"
#include "QuillmarkWorkspaceMouse.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {

bool OpenMainWindow() {
    Preferences& prefs = Prefs();
    bool centre = false;
    // A zero size in the preferences means none was saved: the default square size is used, and
    // the window is centred on the primary screen's available area.
    if (prefs.mainWindowWidth == 0 || prefs.mainWindowHeight == 0) {
        prefs.mainWindowWidth = DEFAULT_MAIN_WINDOW_SIZE;
        prefs.mainWindowHeight = DEFAULT_MAIN_WINDOW_SIZE;
        centre = true;
    }
    Project().selectedNotelId = -1;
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

// Runs `then` once, right after the first paint of the watched widget has finished.
class AfterFirstPaint : public QObject {
public:
    // Parented to the watched widget, so it is deleted with that widget if no paint ever comes.
    AfterFirstPaint(QWidget* watched, void (*then)()) : QObject(watched), then_(then) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter removes itself on the first paint and lets that paint through. The call is
        // queued, so then_ runs after the paint has finished, and the object then deletes itself.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    then_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void (*then_)();
};

// The hidden rich text control notels are printed through.
void MakeHiddenRichEdit() {
    auto* hidden = new QTextEdit(TheMainWindow()->Client());
    // Placed far outside the client area and hidden, so it is never seen.
    hidden->setGeometry(80000, 80000, 100, 100);
    hidden->hide();
    App().hiddenRichEdit = hidden;
}

// The hidden rich text control, the popup menus and the hidden compilation window are made once
// the main window has shown its workspace: none is seen before, and the main window does not
// wait for them to paint.
void FinishAfterFirstPaint(QWidget* workspace) {
    DeferCompilationWindow();
    new AfterFirstPaint(workspace, [] {
        // Each piece is made only when missing, so one made earlier is kept.
        if (!App().hiddenRichEdit)
            MakeHiddenRichEdit();
        if (!App().workspacePopup)
            BuildPopupMenus();
        MakeDeferredCompilationWindow();
    });
}

} // namespace

bool StartUp() {
    // Steps 1 and 2: Qt brings the platform services; the picture decoders and the global
    // containers are plain objects of the program.
    ResetGlobalState();
    LanguageNames().clear();
    LanguageTexts().clear();
    AppState& app = App();
    app.compilationWindow = nullptr; // 3
    InstallFontSubstitutes();
    app.titleFont = StandardTitleFont(); // 4
    app.quitRequested = 0;               // 5
    Project().defaultThemeName = QStringLiteral("Book");
    LoadEmbeddedImages();                                        // 6
    ListThemes();                                                // 7
    ListLanguages(QStringLiteral("Languages"), LanguageNames()); // 8
    LoadPreferences();                                           // 9
    LoadLanguage();                                              // 10
    LoadStandardFont();                                          // 11
    ResetProject();                                              // 12
    RebuildWorkspacePicture(ThemeLoad::StartUp);
    if (!OpenMainWindow()) // 13
        return false;
    CreateStatusBar();                               // 14
    BuildMenuBar();                                  // 15
    SetStatusText(0, QStringLiteral("Area normal")); // 16
    const int menuBarHeight = TheMainWindow()->menuBar()->sizeHint().height();
    // The workspace's height leaves room for the menu bar: a 22-pixel bar gives 358.
    app.workspace = CreateWorkspaceView(TheMainWindow()->Client(), 10, 10, 380,
                                        380 - menuBarHeight); // 18
    RegisterWorkspaceHandlers();                              // 19
    AcceptDroppedProjects();
    app.menuBarHeight = menuBarHeight;    // 21
    FinishAfterFirstPaint(app.workspace); // 17, 20, 22
    InstallShortcuts();                   // 23
    UpdateTitle();                        // 24
    MainWindow* window = TheMainWindow(); // 25
    // Changing the height by 2 and back makes two real resizes, so resize handling runs at the
    // saved height even though the size ends where it began.
    window->resize(window->width(), Prefs().mainWindowHeight + 2);
    window->resize(window->width(), Prefs().mainWindowHeight);
    EnsureBackupFolder(); // 26
    StartBackupTimer();
    InstallCaretRest();
    return true;
}

void RunMainLoop() {
    AppState& app = App();
    for (;;) {
        // Blocks until events arrive, then handles them; the flags are read only between those
        // batches.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (app.backupTickPending) {
            // The flag is cleared before BackupTick runs, so a tick raised meanwhile is not lost.
            app.backupTickPending = false;
            BackupTick();
        }
        if (app.quitRequested != 0)
            break;
        if (app.mainWindowCloseRequested)
            break;
    }
}

void CaptureWindowGeometry() {
    CaptureMainWindowGeometry();
    CaptureCompilationWindowGeometry();
}

void ShutDown() {
    StopBackupTimer();
    CaptureWindowGeometry();
    SavePreferences();
    Terminate();
}

void QuillmarkMain(const QString& projectFile) {
    if (StartUp()) {
        // A project file given at start opens only if the fresh project may be discarded.
        if (!projectFile.isEmpty() && MayDiscardProject())
            OpenProjectNamed(projectFile);
        RunMainLoop();
    } else
        Terminate(); // the main window could not be opened: nothing shown, nothing saved
    ShutDown();
}
