/*
 * Tests the backup writer and its timer. BackupTest runs on a fake clock set to kTick, with
 * backups on, two notels and an empty working folder. It calls FormatBackupStamp,
 * EnsureBackupFolder and BackupTick directly, and copies land in the Backup subfolder under a
 * minute stamp followed by the project's file name. BackupTimerTest works on a started program and
 * drives StartBackupTimer and RunMainLoop, so a tick counts only once it reaches the main loop.
 */
#include "Func_Notels.h"
#include "QuillmarkBackup.h"
#include "QuillmarkMain.h"
#include "QuillmarkSave.h"
#include "support/FakePlatform.h"
#include "support/RunningApp.h"
#include "support/TestFiles.h"
#include "support/WorkingFolder.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

// The seconds drop out of the stamp, so every copy written at this tick carries the minute 09:05.
const QDateTime kTick(QDate(2027, 3, 3), QTime(9, 5, 41));

class BackupTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        platform().now = kTick;
        Prefs().backupEnabled = 1;
        Project().theme.name = QStringLiteral("Book");
        AddNotel(120, 48, QStringLiteral("Kapitel 1"), QStringLiteral("Müller & „Söhne“"), 2, 1,
                 QStringLiteral("Eins\r\nZwei\r\n"), -1, -1);
        AddNotel(300, 200, QStringLiteral("Kapitel 2"), QString(), 0, 0, QString(), -1, 0);
    }

    QStringList BackupFiles() const {
        return QDir(folder_.Path(QStringLiteral("Backup")))
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    WorkingFolder folder_{WorkingFolder::Empty};
};

// Tokens match in any letter case, and seconds are dropped. "%%ii-" gives "%05-" because the first
// % is copied as it is and %ii fills in the minute. "%x", a lone "%d" and "100% " stay unchanged,
// and a three-digit year is padded to four digits.
TEST_F(BackupTest, TheStampFillsEachTokenInAnyCaseAndCopiesEverythingElse) {
    struct Case {
        const char* mask;
        QDateTime when;
        const char* stamp;
    } cases[] = {
        {"%dd-%mm-%yyyy-%hh-%ii", QDateTime(QDate(2027, 12, 6), QTime(13, 45)), "06-12-2027-13-45"},
        {"%dd-%mm-%yyyy-%hh-%ii", QDateTime(QDate(2027, 1, 9), QTime(0, 0, 59)),
         "09-01-2027-00-00"},
        {"%DD.%Mm.%YYYY %hH:%iI", QDateTime(QDate(2031, 10, 31), QTime(23, 59)),
         "31.10.2031 23:59"},
        {"%yyyy", QDateTime(QDate(812, 5, 5), QTime(1, 2)), "0812"},
        {"100% %x %d %%ii-", QDateTime(QDate(2027, 3, 3), QTime(9, 5)), "100% %x %d %05-"},
        {"Sicherung", QDateTime(QDate(2027, 3, 3), QTime(9, 5)), "Sicherung"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBackupStamp(QString::fromUtf8(c.mask), c.when), QString::fromUtf8(c.stamp))
            << c.mask;
}

// The name after the stamp is the last part of currentFile, split at / or \. It gets .nxl appended
// unless it already ends in .nxl in any letter case, and an empty file name gives just "-.nxl".
TEST_F(BackupTest, ATickWritesTheProjectUnderStampAndFileNameExactlyAsASave) {
    struct Case {
        const char* currentFile;
        const char* written;
    } cases[] = {
        {"/home/autorin/Texte/roman.nxl", "03-03-2027-09-05-roman.nxl"},
        {"", "03-03-2027-09-05-.nxl"},
        {"/home/autorin/roman.txt", "03-03-2027-09-05-roman.txt.nxl"},
        {"/home/autorin/ROMAN.NXL", "03-03-2027-09-05-ROMAN.NXL"},
        {"C:\\Texte\\roman", "03-03-2027-09-05-roman.nxl"},
        {"roman.v2.nxl", "03-03-2027-09-05-roman.v2.nxl"},
    };
    EnsureBackupFolder();
    // The project does not change inside the loop, so every copy must equal this one saved file
    // byte for byte.
    ASSERT_TRUE(SaveProjectFile(folder_.Path(QStringLiteral("save.nxl"))));
    const QByteArray saved = folder_.Read(QStringLiteral("save.nxl"));
    // A tick must leave the recent list alone: slot 0 keeps its path and slot 1 stays empty.
    Prefs().recentFiles[0] = QStringLiteral("/zuletzt.nxl");
    for (const Case& c : cases) {
        App().currentFile = QString::fromUtf8(c.currentFile);
        BackupTick();
        const QString written = QStringLiteral("Backup/") + QString::fromUtf8(c.written);
        ASSERT_TRUE(folder_.Exists(written)) << c.currentFile;
        EXPECT_EQ(folder_.Read(written), saved) << c.currentFile;
        EXPECT_EQ(App().currentFile, QString::fromUtf8(c.currentFile)) << "left as it was";
    }
    EXPECT_EQ(BackupFiles().size(), std::size(cases) - 1) << "two names give roman.nxl";
    EXPECT_EQ(Prefs().recentFiles[0], QStringLiteral("/zuletzt.nxl"));
    EXPECT_TRUE(Prefs().recentFiles[1].isEmpty());
    EXPECT_TRUE(platform().messages.empty());
}

// Fifteen seconds later is still the same minute, so the same name is overwritten with the
// retitled project's text.
TEST_F(BackupTest, ALaterTickOfTheSameMinuteReplacesTheEarlierCopy) {
    EnsureBackupFolder();
    App().currentFile = QStringLiteral("/a/roman.nxl");
    BackupTick();
    SelectNotelById(Project().notels.front().id);
    CurrentNotel()->title = QStringLiteral("Neu betitelt");
    platform().now = kTick.addSecs(15);
    BackupTick();
    EXPECT_EQ(BackupFiles(), QStringList{QStringLiteral("03-03-2027-09-05-roman.nxl")});
    EXPECT_EQ(folder_.Read(QStringLiteral("Backup/03-03-2027-09-05-roman.nxl")),
              ProjectDocumentText());
}

TEST_F(BackupTest, NothingIsWrittenWithBackupOffOrWithoutTheFolder) {
    App().currentFile = QStringLiteral("/a/roman.nxl");
    BackupTick(); // no folder: start-up did not make one
    EXPECT_FALSE(folder_.Exists(QStringLiteral("Backup")));

    // Once the folder exists, the backupEnabled flag alone stops writing, and no message appears.
    EnsureBackupFolder();
    ASSERT_TRUE(QFileInfo(folder_.Path(QStringLiteral("Backup"))).isDir());
    Prefs().backupEnabled = 0;
    BackupTick();
    EXPECT_TRUE(BackupFiles().isEmpty());
    EXPECT_TRUE(platform().messages.empty());
}

// Making the folder again must not empty it.
TEST_F(BackupTest, MakingTheFolderKeepsAnExistingOneAndItsCopies) {
    folder_.Write(QStringLiteral("Backup/alt.nxl"), "alt");
    EnsureBackupFolder();
    EXPECT_EQ(folder_.Read(QStringLiteral("Backup/alt.nxl")), QByteArray("alt"));
}

// A plain file sits where the folder should be. It stays untouched, and the ticks write nothing,
// report nothing and do not end the program.
TEST_F(BackupTest, AFileNamedBackupMeansNoBackupsAndNothingEnds) {
    folder_.Write(QStringLiteral("Backup"), "kein Ordner");
    EnsureBackupFolder();
    App().currentFile = QStringLiteral("/a/roman.nxl");
    BackupTick();
    BackupTick();
    EXPECT_EQ(folder_.Read(QStringLiteral("Backup")), QByteArray("kein Ordner"));
    EXPECT_TRUE(platform().messages.empty());
    EXPECT_EQ(platform().terminateCalls, 0);
}

TEST_F(BackupTest, AnUnwritableBackupIsReportedOnceUntilOneSucceeds) {
    EnsureBackupFolder();
    App().currentFile = QStringLiteral("/a/roman.nxl");
    // A folder where the copy should go: no backup can be written there, not even by root.
    const QString blocked = QStringLiteral("Backup/03-03-2027-09-05-roman.nxl");
    ASSERT_TRUE(QDir().mkpath(folder_.Path(blocked)));
    // Three failing ticks in the same minute must show a single message.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_NO_THROW(BackupTick());
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Error"));
    const QString text = platform().messages[0].text;
    // The message starts with the fixed text, the blocked path as written and a newline, and a
    // reason follows.
    const QString head = QStringLiteral("Couldn not save as:") + blocked + QLatin1Char('\n');
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_GT(text.size(), head.size()) << "the reason follows the path";
    EXPECT_EQ(platform().terminateCalls, 0);

    // The next minute's copy can be written; after that a failure is news again.
    platform().now = kTick.addSecs(60);
    BackupTick();
    EXPECT_TRUE(folder_.Exists(QStringLiteral("Backup/03-03-2027-09-06-roman.nxl")));
    // Going back to the blocked minute after a success fails again, and the two ticks add exactly
    // one new message.
    platform().now = kTick;
    BackupTick();
    BackupTick();
    EXPECT_EQ(platform().messages.size(), 2u);
    EXPECT_EQ(platform().terminateCalls, 0);
}

// Runs against a started program, whose start-up has already made the Backup folder in folder_.
class BackupTimerTest : public RunningAppTest {
protected:
    // Restarts the backup timer firing every few milliseconds, as a short interval would.
    void StartFastTimer() {
        Prefs().backupEnabled = 1;
        // With the override at 5, the timer fires every 5 ms instead of at the preferences'
        // interval.
        App().backupIntervalMsOverride = 5;
        StartBackupTimer();
        ASSERT_NE(App().backupTimer, nullptr);
    }
};

TEST_F(BackupTimerTest, AStartUpMakesTheFolderAndTheIdleProgramWritesABackup) {
    ASSERT_TRUE(QFileInfo(folder_.Path(QStringLiteral("Backup"))).isDir());
    AddNotel(40, 40, QStringLiteral("Kapitel"), QString(), 0, 0, QString(), -1, -1);
    App().currentFile = folder_.Path(QStringLiteral("roman.nxl"));
    StartFastTimer();
    // The expected name is built from the fake clock's current time with the same mask as the
    // first stamp case.
    const QString expected =
        QStringLiteral("Backup/") +
        FormatBackupStamp(QStringLiteral("%dd-%mm-%yyyy-%hh-%ii"), platform().now) +
        QStringLiteral("-roman.nxl");
    // The loop runs as it does for the user; a watcher ends it once the copy is there.
    QTimer watcher;
    int waited = 0;
    // The watcher ends the loop once the copy appears, or after 1000 of its 5 ms ticks, so a
    // missing copy fails the assertion instead of hanging the test.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (folder_.Exists(expected) || ++waited > 1000)
            App().quitRequested = 1;
    });
    watcher.start(5);
    const QString title = window_->windowTitle();
    RunMainLoop();
    ASSERT_TRUE(folder_.Exists(expected));
    EXPECT_EQ(folder_.Read(expected), ProjectDocumentText());
    // A backup leaves the current file, the title and the changed flag as they were.
    EXPECT_EQ(App().currentFile, folder_.Path(QStringLiteral("roman.nxl")));
    EXPECT_EQ(window_->windowTitle(), title);
    EXPECT_TRUE(Project().changed) << "a backup is no save";
}

// The spy counts every timeout, while backupTickPending shows which of them the main loop will
// handle.
TEST_F(BackupTimerTest, TicksDuringAModalDialogOrAPopUpMenuAreLost) {
    StartFastTimer();
    QSignalSpy ticks(App().backupTimer.data(), &QTimer::timeout);

    QDialog dialog(window_);
    // Runs inside the dialog's own event loop: it waits there for two timeouts, then closes the
    // dialog.
    QTimer::singleShot(0, &dialog, [&] {
        const int before = static_cast<int>(ticks.count());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= before + 2; }));
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(App().backupTickPending) << "a tick of the dialog's wait is not handled later";

    QMenu menu(window_);
    menu.addAction(QStringLiteral("Eintrag"));
    // The menu opens without blocking, and qWaitFor keeps processing events while two more
    // timeouts pass.
    menu.popup(window_->mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }));
    const int before = static_cast<int>(ticks.count());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= before + 2; }));
    EXPECT_FALSE(App().backupTickPending);
    menu.close();

    // With nothing in the way, the next tick reaches the main loop.
    EXPECT_TRUE(QTest::qWaitFor([] { return App().backupTickPending; }));
    // A pending tick alone writes nothing: once the timer stops, the Backup folder is still empty.
    StopBackupTimer();
    EXPECT_TRUE(QDir(folder_.Path(QStringLiteral("Backup"))).isEmpty());
}

} // namespace
