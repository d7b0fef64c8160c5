/*
 * Tests start-up, the main loop and shut-down against the global App(), Project() and Prefs()
 * state. StartUp builds the main window, the workspace, the popups, the compilation window and,
 * when backups are on, the backup timer; the hidden rich text control and the popups appear only
 * once the event loop runs. RunMainLoop returns on a quit request or when the main window closes.
 * ShutDown and fatal errors end in terminate, which these tests observe as a thrown
 * TerminateCalled. Each test starts from the working folder folder_ sets up, and TearDown deletes
 * the main window so the next StartUp builds a new one.
 */
#include "Func_Compilations.h"
#include "QuillmarkBackup.h"
#include "QuillmarkMain.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkProject.h"
#include "QuillmarkVersion.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

class LifecycleTest : public QuillmarkTest {
protected:
    // App().mainWindow is a QPointer, so if a test already deleted the window, data() is null and
    // the delete does nothing.
    void TearDown() override {
        delete App().mainWindow.data();
        QuillmarkTest::TearDown();
    }

    // Built for every test before its body runs. A test can write files into it, such as
    // quillmark.ini, before calling StartUp.
    WorkingFolder folder_;
};

// With no stored size, the frame must sit within 6 pixels (Manhattan distance) of the available
// screen area's centre. With no file open, the title ends in "unknown.nxl", nothing is selected
// (-1), the theme is Book and the workspace picture is 1000 by 1000.
TEST_F(LifecycleTest, WithoutStoredSizeTheMainWindowOpensCentredAt600By600) {
    ASSERT_TRUE(StartUp());
    QWidget* window = App().mainWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(600, 600));
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - unknown.nxl"));
    const QPoint screenCentre = QApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 6);
    EXPECT_EQ(Project().selectedNotelId, -1);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Book"));
    EXPECT_EQ(Project().workspacePicture.size(), QSize(1000, 1000));
    ASSERT_NE(App().workspace, nullptr);
    QApplication::processEvents();
    // The resize at the end of start-up lays the workspace out over the whole client area.
    EXPECT_EQ(App().workspace->geometry(),
              QRect(0, 0, window->width() - 2, TheMainWindow()->Client()->height()));
    // The hidden rich text control comes once start-up has reached the loop.
    ASSERT_TRUE(QTest::qWaitFor([] { return App().hiddenRichEdit != nullptr; }));
    EXPECT_FALSE(App().hiddenRichEdit->isVisible());
    // A null timer is how "backups off" shows up.
    EXPECT_EQ(App().backupTimer, nullptr) << "backups are off: no timer wakes the program";
}

// With only "enabled = 1" in quillmark.ini, the interval comes out as 15 minutes, 15 × 60000 =
// 900000 ms.
TEST_F(LifecycleTest, WithBackupsOnStartUpRunsTheBackupTimer) {
    folder_.Write(QStringLiteral("quillmark.ini"), "[Backup]\r\nenabled = 1\r\n");
    ASSERT_TRUE(StartUp());
    ASSERT_EQ(Prefs().backupEnabled, 1);
    ASSERT_NE(App().backupTimer, nullptr);
    EXPECT_EQ(App().backupTimer->interval(), 15 * 60000);
}

// The loop starts up twice, and the window deleted at the end of the first pass forces the second
// StartUp to build everything afresh.
TEST_F(LifecycleTest, PopupsAndTheCompilationWindowAreThereOnceStartUpHasReachedTheLoop) {
    // The compilation window is made hidden unless F8 opened it first; either way there is one.
    for (const bool openedFirst : {false, true}) {
        ASSERT_TRUE(StartUp());
        if (openedFirst)
            ShowCompilationWindow();
        // Held as a QPointer: if start-up replaced and deleted the window F8 made, early turns
        // null and the comparison below fails.
        const QPointer<QWidget> early = App().compilationWindow;
        ASSERT_TRUE(QTest::qWaitFor([] { return App().workspacePopup != nullptr; }));
        QApplication::processEvents();
        QWidget* window = App().compilationWindow;
        ASSERT_NE(window, nullptr) << openedFirst;
        EXPECT_EQ(window->parentWidget(), App().mainWindow) << openedFirst;
        EXPECT_EQ(window->isVisible(), openedFirst) << openedFirst;
        if (openedFirst) {
            EXPECT_EQ(window, early.data()) << "the window F8 opened is kept";
        }
        // Each popup menu is made once, with all its items.
        const struct {
            QMenu* menu;
            const char* name;
            int items;
        } popups[] = {{App().workspacePopup, "workspacePopup", 1},
                      {App().editorPopup, "editorPopup", 5},
                      {App().compilationPopup, "compilationPopup", 1},
                      {App().notelPopup, "notelPopup", 4}};
        for (const auto& popup : popups) {
            ASSERT_NE(popup.menu, nullptr) << popup.name;
            // Separators are not counted, so the expected numbers are only the real menu items.
            int items = 0;
            for (const QAction* action : popup.menu->actions())
                items += action->isSeparator() ? 0 : 1;
            EXPECT_EQ(items, popup.items) << popup.name;
        }
        EXPECT_FALSE(App().workspacePopup->actions().first()->icon().isNull());
        // Exactly one child of each object name proves that opening the compilation window early
        // did not lead start-up to make a second one.
        for (const char* name : {"compilationWindow", "workspacePopup", "editorPopup"})
            EXPECT_EQ(App().mainWindow->findChildren<QWidget*>(QLatin1String(name)).size(), 1)
                << name << " " << openedFirst;
        // Deleting here lets the next pass start clean; TearDown then finds a null pointer.
        delete App().mainWindow.data();
    }
}

// A stored height without a stored width is ignored, so the window still opens at 600 by 600.
TEST_F(LifecycleTest, AStoredWidthOfZeroStillGivesTheDefaultSize) {
    Prefs().mainWindowHeight = 300;
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(App().mainWindow->size(), QSize(600, 600));
}

// Both flags are set in one posted call, so the loop sees the pending backup tick and the quit
// request in the same wait and must run the tick before it returns.
TEST_F(LifecycleTest, TheLoopEndsOnQuitAfterRunningABackupTickOfTheSameWait) {
    ASSERT_TRUE(StartUp());
    QTimer::singleShot(0, [] {
        App().backupTickPending = true;
        App().quitRequested = 1;
    });
    RunMainLoop();
    EXPECT_FALSE(App().backupTickPending) << "the tick ran before the loop ended";
}

// A second top-level window is shown and closed first to show that only the main window's close
// ends the loop. The main window is then closed on a later pass of the loop.
TEST_F(LifecycleTest, ClosingTheMainWindowEndsTheLoopAndShutdownEndsTheProcess) {
    ASSERT_TRUE(StartUp());
    QTimer::singleShot(0, [] {
        auto* other = new QWidget;
        other->show();
        other->close(); // another window closing does not end the loop
        delete other;
        QTimer::singleShot(0, [] { App().mainWindow->close(); });
    });
    RunMainLoop();
    EXPECT_TRUE(App().mainWindowCloseRequested);
    // ShutDown stops the backup timer and then terminates, showing no message along the way.
    EXPECT_THROW(ShutDown(), TerminateCalled);
    EXPECT_EQ(App().backupTimer, nullptr) << "the timer was stopped";
    EXPECT_TRUE(platform().messages.empty());
}

// Called without StartUp, there is no main window, so StartBackupTimer shows this exact message
// and terminates.
TEST_F(LifecycleTest, BackupTimerNeedsTheMainWindow) {
    EXPECT_THROW(StartBackupTimer(), TerminateCalled);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("No Main-Window when init Timer!"));
}

// 0 minutes starts no timer. 100000 minutes is 6000000000 ms, more than an int holds (2147483647),
// so the interval is capped at the int maximum.
TEST_F(LifecycleTest, BackupIntervalsOfZeroRunNoTimerAndHugeOnesAreCapped) {
    ASSERT_TRUE(StartUp());
    Prefs().backupEnabled = 1;
    Prefs().backupMinutes = 0;
    StartBackupTimer();
    EXPECT_EQ(App().backupTimer, nullptr);
    Prefs().backupMinutes = 100000;
    StartBackupTimer();
    ASSERT_NE(App().backupTimer, nullptr);
    EXPECT_EQ(App().backupTimer->interval(), std::numeric_limits<int>::max());
}

// ResetProject clears the notels, the theme's states and types, the compilation entries, the
// current file, dragging and the selection, and sets the cursor to -1. nextNotelId stays at 12,
// the check box useDescription stays 1, and the theme name becomes defaultThemeName ("Kino").
TEST_F(LifecycleTest, ResetProjectEmptiesTheProjectButKeepsTheIdCounter) {
    Project().nextNotelId = 12;
    Project().notels.push_back(Notel{});
    Project().cursor = 0;
    Project().theme.states << QStringLiteral("Idee");
    Project().theme.types[3].name = QStringLiteral("Ort");
    Project().theme.types[3].size = 32;
    Project().compilationEntries.push_back({0, 1});
    Project().useDescription = 1;
    App().currentFile = QStringLiteral("/x.nxl");
    App().dragging = 1;
    Project().selectedNotelId = 0;
    Project().defaultThemeName = QStringLiteral("Kino");
    ResetProject();
    EXPECT_TRUE(Project().notels.empty());
    EXPECT_EQ(Project().cursor, -1);
    EXPECT_EQ(Project().nextNotelId, 12);
    EXPECT_TRUE(Project().theme.states.isEmpty());
    EXPECT_TRUE(Project().theme.types[3].name.isEmpty());
    EXPECT_EQ(Project().theme.types[3].size, 0);
    EXPECT_TRUE(Project().compilationEntries.empty());
    EXPECT_EQ(Project().useDescription, 1) << "the check boxes are not reset";
    EXPECT_TRUE(App().currentFile.isEmpty());
    EXPECT_EQ(App().dragging, 0);
    EXPECT_EQ(Project().selectedNotelId, -1);
    EXPECT_EQ(Project().theme.name, QStringLiteral("Kino"));
}

} // namespace
