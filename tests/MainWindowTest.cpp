/*
 * Drives the running main window through its menus, shortcuts and dialogs and checks what reaches
 * the recording platform layer: file requesters with their queued answers, message boxes, random
 * numbers, opened addresses and quit requests. Each test starts from the fixture's fresh window
 * and project, works on real files in the fixture's folder, and reads the results back through the
 * window, the project, the application state and the preferences. File tests queue an answer
 * before choosing the command, because a requester with nothing queued counts as cancelled. The
 * last tests check the embedded pictures and save screenshots of the open File menu and the about
 * window.
 */
#include "AboutWindow.h"
#include "Common/PictureDecoder.h"
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "OptionWindow.h"
#include "QuillmarkCommands.h"
#include "QuillmarkLoad.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "QuillmarkVersion.h"
#include "support/ModalWindow.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// Builds the expected window title: the version text, a dash and the current file, or
// "unknown.nxl" when no file is set. Tests append '*' to it when the project has unsaved changes.
QString Title(const QString& file) {
    return QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - ") +
           (file.isEmpty() ? QStringLiteral("unknown.nxl") : file);
}

// Adds helpers on top of the running-app fixture, which supplies the window, the recording
// platform and the temporary folder used below.
class MainWindowTest : public RunningAppTest {
protected:
    QString PathIn(const QString& name) const { return folder_.Path(name); }

    // Places each notel ten pixels further right and down than the one before. The unnamed
    // arguments stay empty, zero or -1, so the notels differ only in place, title and content; for
    // example, count 3 gives titles "Notel 0" to "Notel 2" at (0,0), (10,10) and (20,20).
    void AddNotels(int count) {
        for (int i = 0; i < count; ++i)
            AddNotel(10 * i, 10 * i, QStringLiteral("Notel %1").arg(i), QString(), 0, 0,
                     QStringLiteral("Inhalt %1").arg(i), -1, -1);
    }

    // Collects the recent submenu's item texts in menu order, so an empty list means no recent
    // file is shown.
    QStringList RecentMenuTexts() const {
        QStringList texts;
        for (QAction* action : Menu("menuRecent")->actions())
            texts << action->text();
        return texts;
    }
};

// Separators are written as "-" so that the whole File menu, including its order, can be compared
// as one list.
TEST_F(MainWindowTest, StartsWithTitleStatusAndTheMenusInOrder) {
    EXPECT_EQ(window_->windowTitle(), Title(QString()));
    EXPECT_EQ(window_->statusBar()->findChild<QLabel*>(QStringLiteral("statusField0"))->text(),
              QStringLiteral("Area normal"));
    QStringList titles;
    for (QAction* action : window_->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Extras"),
                                   QStringLiteral("Hilfe"), QStringLiteral("Dev")}));
    QStringList file;
    for (QAction* action : Menu("menuFile")->actions())
        file << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(file, (QStringList{QStringLiteral("Neu\tCtrl+N"), QStringLiteral("Öffnen\tCtrl+O"),
                                 QStringLiteral("-"), QStringLiteral("Recent"), QStringLiteral("-"),
                                 QStringLiteral("Save\tCtrl+S"), QStringLiteral("Save as\tCtrl+A"),
                                 QStringLiteral("-"), QStringLiteral("Import Notel-Project"),
                                 QStringLiteral("-"), QStringLiteral("Close\tCtrl+C")}));
    // Every File item that runs a command carries an icon; the streamed number names the failing
    // command.
    for (int number : {CMD_NEW, CMD_OPEN, CMD_SAVE, CMD_SAVE_AS, CMD_IMPORT, CMD_QUIT})
        EXPECT_FALSE(Item(Menu("menuFile"), number)->icon().isNull()) << number;
    EXPECT_EQ(Item(Menu("menuExtras"), CMD_OPTIONS)->text(), QStringLiteral("Optionen\tF11"));
    // The text after the tab is only a label, so the action has no key bound to it; the shortcut
    // test checks which keys do work.
    EXPECT_TRUE(Item(Menu("menuFile"), CMD_SAVE)->shortcut().isEmpty()) << "labels are not bound";
}

TEST_F(MainWindowTest, TheFirstMenuTitleComesFromTheLanguageFile) {
    LanguageTexts().insert(QStringLiteral("menu_title_file"), QStringLiteral("Datei"));
    BuildMenuBar();
    EXPECT_EQ(window_->menuBar()->actions().first()->text(), QStringLiteral("Datei"));
}

// Qt reads '&' in a menu title as a mnemonic marker, so the title must be escaped to show the
// ampersand itself.
TEST_F(MainWindowTest, AnAmpersandInTheLanguageFilesMenuTitleIsShownAsWritten) {
    LanguageTexts().insert(QStringLiteral("menu_title_file"), QStringLiteral("Datei & Mehr"));
    BuildMenuBar();
    QAction* title = window_->menuBar()->actions().first();
    EXPECT_EQ(title->iconText(), QStringLiteral("Datei & Mehr"));
    // An empty mnemonic shows that the '&' was escaped and did not turn the next letter into a
    // shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(title->text()).isEmpty());
}

// Saves under a new name, starts a new project, reopens the saved file and saves again, checking
// the requester, the file on disk and the title after each step.
TEST_F(MainWindowTest, SaveAsOpenAndNewWorkOnDiskAndSetTheTitle) {
    AddNotels(3);
    const QString chosen = PathIn(QStringLiteral("Roman"));
    // The requester returns the queued path; without ".nxl" the save adds the extension, which is
    // why the file is then expected at chosen + ".nxl".
    platform().requesterAnswers.push_back(chosen);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    ASSERT_EQ(platform().requesters.size(), 1u);
    EXPECT_TRUE(platform().requesters[0].save);
    EXPECT_EQ(platform().requesters[0].title, QStringLiteral("Select File to save"));
    EXPECT_EQ(platform().requesters[0].pattern,
              QStringLiteral("VellProject-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*"));
    const QString saved = chosen + QStringLiteral(".nxl");
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(App().currentFile, saved);
    EXPECT_EQ(window_->windowTitle(), Title(saved));

    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    EXPECT_TRUE(Project().notels.empty());
    EXPECT_EQ(window_->windowTitle(), Title(QString()));

    // Open uses the name with its extension here, exactly as Save As wrote it.
    platform().requesterAnswers.push_back(saved);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    EXPECT_EQ(platform().requesters.back().title, QStringLiteral("Select File to load"));
    EXPECT_EQ(platform().requesters.back().pattern,
              QStringLiteral("Quillmark-File (*.nxl)|*.nxl|Alle Dateien (*.*)|*.*"));
    EXPECT_FALSE(platform().requesters.back().save);
    EXPECT_EQ(Project().notels.size(), 3u);
    EXPECT_EQ(window_->windowTitle(), Title(saved));

    // A plain save writes the current file without asking; the title loses its change mark.
    AddNotels(1);
    // Adding a notel marks the project as changed, and the title shows this with a trailing '*'.
    EXPECT_EQ(window_->windowTitle(), Title(saved) + QLatin1Char('*'));
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE));
    // The count stays at two requesters, one from Save As and one from Open, so the plain save
    // asked for nothing.
    EXPECT_EQ(platform().requesters.size(), 2u);
    EXPECT_EQ(window_->windowTitle(), Title(saved));
    // Reloading from disk into a reset project proves that the fourth notel was written, not just
    // kept in memory.
    ResetProject();
    ASSERT_TRUE(LoadProjectFile(saved));
    EXPECT_EQ(Project().notels.size(), 4u);
    EXPECT_TRUE(platform().messages.empty());
}

// A selection left from the previous project would name a notel the new one lacks (the word
// count then ended the program) or one the user never chose.
TEST_F(MainWindowTest, NewAndOpenClearTheSelectionAndTheDrag) {
    AddNotels(2);
    const QString other = PathIn(QStringLiteral("other.nxl"));
    ASSERT_TRUE(SaveProjectFile(other));
    for (const int command : {CMD_NEW, CMD_OPEN}) {
        // In the first round the two added notels exist, so the second one is selected. After New
        // the list is empty, so the Open round selects id 0, which the loaded project then has to
        // drop.
        Project().selectedNotelId = Project().notels.empty() ? 0 : Project().notels[1].id;
        App().dragging = 1;
        App().dragNotelId = Project().selectedNotelId;
        if (command == CMD_OPEN)
            platform().requesterAnswers.push_back(other);
        ASSERT_TRUE(ChooseMenuItem("menuFile", command)) << command;
        EXPECT_EQ(Project().selectedNotelId, -1) << command;
        EXPECT_EQ(App().dragging, 0) << command;
        EXPECT_EQ(App().dragNotelId, -1) << command;
        platform().messages.clear();
        // F9 runs the word count. With the selection cleared it must neither terminate nor show a
        // message.
        EXPECT_NO_THROW(QTest::keyClick(window_, Qt::Key_F9)) << command;
        EXPECT_EQ(platform().terminateCalls, 0) << command;
        EXPECT_TRUE(platform().messages.empty()) << command << " counted words of no notel";
    }
}

// Only a name ending in exactly ".nxl" is kept as it is. The check is case-sensitive, so
// "Book.NXL" becomes "Book.NXL.nxl", and any other extension gets ".nxl" added after it.
TEST_F(MainWindowTest, TheSaveCommandsAppendNxlUnlessTheNameEndsInExactlyThat) {
    struct Case {
        const char* chosen;
        const char* written;
    } cases[] = {{"Book", "Book.nxl"},
                 {"Book.NXL", "Book.NXL.nxl"},
                 {"Buch.nxl", "Buch.nxl"},
                 {"Notizen.txt", "Notizen.txt.nxl"}};
    for (const Case& c : cases) {
        platform().requesterAnswers.push_back(PathIn(QString::fromUtf8(c.chosen)));
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
        EXPECT_TRUE(QFileInfo::exists(PathIn(QString::fromUtf8(c.written)))) << c.chosen;
        EXPECT_EQ(App().currentFile, PathIn(QString::fromUtf8(c.written)));
    }
}

// A current file that no longer exists is not recreated silently; Save falls back to asking for a
// name, here "neu", which gets ".nxl" added.
TEST_F(MainWindowTest, SaveAsksForANameWhenTheCurrentFileIsGone) {
    App().currentFile = PathIn(QStringLiteral("weg.nxl"));
    platform().requesterAnswers.push_back(PathIn(QStringLiteral("neu")));
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE));
    ASSERT_EQ(platform().requesters.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(PathIn(QStringLiteral("neu.nxl"))));
    // The vanished file stays gone, since the save went to the newly chosen name only.
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("weg.nxl"))));

    // A folder under the current name asks too.
    QDir().mkpath(PathIn(QStringLiteral("Ordner.nxl")));
    App().currentFile = PathIn(QStringLiteral("Ordner.nxl"));
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE));
    EXPECT_EQ(platform().requesters.size(), 2u);
}

// Starting with no current file makes Save ask too, so all three commands open a requester that
// the empty answer queue cancels.
TEST_F(MainWindowTest, CancellingARequesterChangesNothing) {
    AddNotels(2);
    App().currentFile = QString();
    for (int command : {CMD_SAVE, CMD_SAVE_AS, CMD_OPEN}) {
        ASSERT_TRUE(ChooseMenuItem("menuFile", command)); // no answer queued: cancel
        EXPECT_TRUE(App().currentFile.isEmpty()) << command;
        EXPECT_EQ(Project().notels.size(), 2u) << command;
        // The change mark stays, because nothing was saved.
        EXPECT_EQ(window_->windowTitle(), Title(QString()) + QLatin1Char('*')) << command;
    }
    // Nothing was written, and the recent list stays empty because only a successful save or open
    // adds to it.
    EXPECT_TRUE(QDir(folder_.Path()).entryList({QStringLiteral("*.nxl")}).isEmpty());
    EXPECT_TRUE(RecentMenuTexts().isEmpty());
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheCurrentFileTitleAndRecentFiles) {
    const QString blocked = PathIn(QStringLiteral("belegt.nxl"));
    QDir().mkpath(blocked); // a folder where the file should go
    platform().requesterAnswers.push_back(blocked);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    // A single message reports the failure, starting with the blocked path followed by a line
    // break; the rest of the message is not checked.
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_TRUE(platform().messages[0].text.startsWith(QStringLiteral("Couldn not save as:") +
                                                       blocked + QLatin1Char('\n')));
    EXPECT_TRUE(App().currentFile.isEmpty());
    EXPECT_EQ(window_->windowTitle(), Title(QString()));
    EXPECT_TRUE(RecentMenuTexts().isEmpty());
}

// Saves under 23 different names, so the newest 21 paths, p22 down to p2, fill the recent list;
// slot 20 keeps p2 but has no menu item.
TEST_F(MainWindowTest, RecentFilesNewestFirstWithoutDuplicatesAndSlot20NeverShown) {
    AddNotels(1);
    QStringList paths;
    // Each Save As puts its path at the front, so after the loop slot 0 holds p22 and slot n holds
    // p(22-n).
    for (int i = 0; i < 23; ++i) {
        paths << PathIn(QStringLiteral("p%1.nxl").arg(i));
        platform().requesterAnswers.push_back(paths.back());
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    }
    // Saving and opening a path already in the list leaves the list as it is.
    platform().requesterAnswers.push_back(paths[10]);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    platform().requesterAnswers.push_back(paths[15]);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));

    // The order is unchanged: paths[10] and paths[15] were already listed, so they were not moved
    // to the front.
    const auto& recent = Prefs().recentFiles;
    for (int slot = 0; slot < RECENT_FILE_SLOTS; ++slot)
        EXPECT_EQ(recent[size_t(slot)], paths[22 - slot]) << slot;
    QStringList shown;
    for (int slot = 0; slot < RECENT_FILE_SLOTS - 1; ++slot)
        shown << paths[22 - slot];
    EXPECT_EQ(RecentMenuTexts(), shown) << "slot 20 is kept but not shown";
    // Recent items are numbered from 8 for slot 0, so item 27 is slot 19, the last one shown, and
    // holds paths[3].
    EXPECT_EQ(Item(Menu("menuRecent"), 8)->text(), paths[22]);
    EXPECT_EQ(Item(Menu("menuRecent"), 27)->text(), paths[3]);
}

// Two saves under different names leave the older file in slot 1; the second file has three notels
// and the first has two.
TEST_F(MainWindowTest, OpenRecentOpensTheFileAndKeepsTheList) {
    AddNotels(2);
    const QString first = PathIn(QStringLiteral("erstes.nxl"));
    const QString second = PathIn(QStringLiteral("zweites.nxl"));
    platform().requesterAnswers.push_back(first);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    AddNotels(1);
    platform().requesterAnswers.push_back(second);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    // Copied so that the list can be compared after opening from it.
    const auto before = Prefs().recentFiles;

    ASSERT_TRUE(ChooseRecent(9)); // slot 1: the older file
    EXPECT_EQ(App().currentFile, first);
    // Two notels show that the older file was loaded, not the project in memory.
    EXPECT_EQ(Project().notels.size(), 2u);
    EXPECT_EQ(window_->windowTitle(), Title(first));
    // Opening from the recent menu neither reorders the list nor adds a duplicate.
    EXPECT_EQ(Prefs().recentFiles, before);
}

TEST_F(MainWindowTest, CloseQuitsAnUnchangedProjectAtOnceWithoutSavingOrAsking) {
    AddNotels(1);
    App().currentFile = PathIn(QStringLiteral("offen.nxl"));
    MarkProjectSaved();
    // The command is chosen from inside the event loop, so that the quit request can end
    // RunMainLoop.
    QTimer::singleShot(0, window_, [this] { ChooseMenuItem("menuFile", CMD_QUIT); });
    RunMainLoop();
    EXPECT_EQ(App().quitRequested, 1);
    // The file was never written, so an unchanged project quits without saving even though a
    // current file is set.
    EXPECT_FALSE(QFileInfo::exists(App().currentFile));
    EXPECT_TRUE(platform().requesters.empty());
    EXPECT_TRUE(platform().messages.empty());
    EXPECT_TRUE(platform().saveQuestions.empty());
}

TEST_F(MainWindowTest, ShortcutsSendTheirMenuCommands) {
    // F12 runs the options (labelled F11, which does nothing).
    QTest::keyClick(window_, Qt::Key_F11);
    EXPECT_EQ(CurrentOptionsDialog(), nullptr);
    bool opened = false;
    // The handler is queued before the key press, because the options dialog is modal and the key
    // press does not return until the dialog closes.
    WhenShown(window_, CurrentOptionsDialog, [&opened](QWidget* dialog) {
        opened = true;
        QTest::mouseClick(Find<QPushButton>(dialog, "optionsCancel"), Qt::LeftButton);
    });
    QTest::keyClick(window_, Qt::Key_F12);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(window_->isEnabled()) << "enabled again after the dialog";
    // The main window becomes active again once the modal dialog is gone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_)) << "and active";

    // Ctrl+O asks for a file to open, Ctrl+S for a name to save under.
    QTest::keyClick(window_, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(platform().requesters.size(), 1u);
    EXPECT_FALSE(platform().requesters[0].save);
    // No current file is set, so the save shortcut asks for a name; with nothing queued both
    // requesters are cancelled.
    QTest::keyClick(window_, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(platform().requesters.size(), 2u);
    EXPECT_TRUE(platform().requesters[1].save);

    // F9 counts the selected notel's words.
    Project().selectedNotelId = AddNotel(0, 0, QStringLiteral("t"), QString(), 0, 0,
                                         QStringLiteral("Ein kurzer Satz"), -1, -1);
    QTest::keyClick(window_, Qt::Key_F9);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Anzahl an Wörtern : 3"));

    // Labels without a key: Ctrl+N, Ctrl+A, Ctrl+C, Ctrl+F and F1 do nothing.
    for (auto key : {Qt::Key_N, Qt::Key_A, Qt::Key_C, Qt::Key_F})
        QTest::keyClick(window_, key, Qt::ControlModifier);
    QTest::keyClick(window_, Qt::Key_F1);
    // No new requester, no message, no quit and no cleared project show that none of these keys
    // ran a command.
    EXPECT_EQ(platform().requesters.size(), 2u);
    EXPECT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(App().quitRequested, 0);
    EXPECT_EQ(Project().notels.size(), 1u);
}

TEST_F(MainWindowTest, WordCountShowsTheSelectedNotelsCountAndNothingWithoutSelection) {
    // With no notel selected the command shows nothing at all.
    ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_WORD_COUNT));
    EXPECT_TRUE(platform().messages.empty());
    Project().selectedNotelId = AddNotel(0, 0, QStringLiteral("t"), QString(), 0, 0,
                                         QStringLiteral("Ich bin da\r\nund du auch"), -1, -1);
    ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_WORD_COUNT));
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].title, QStringLiteral("Information"));
    // CR LF separates words like a space does: "Ich bin da" and "und du auch" count as six.
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Anzahl an Wörtern : 6"));
}

// Each test notel takes three random numbers: one for x, one for y and one for the type.
TEST_F(MainWindowTest, TestNotelsUseTheRandomNumbersOfThePlatform) {
    for (int i = 0; i < 21; ++i)
        platform().randomAnswers.insert(platform().randomAnswers.end(), {800, i, i % 7});
    ASSERT_TRUE(ChooseMenuItem("menuDev", CMD_CREATE_TEST_NOTELS));
    const auto& notels = Project().notels;
    // Two fixed notels come before the 21 random ones; the first connects to the second, which
    // stands at x 120.
    ASSERT_EQ(notels.size(), 23u);
    EXPECT_EQ(notels[0].connect_id, notels[1].id);
    EXPECT_EQ(notels[1].x, 120);
    for (int i = 0; i <= 20; ++i) {
        const Notel& n = notels[size_t(i) + 2];
        EXPECT_EQ(n.title, QStringLiteral("test_%1").arg(i));
        EXPECT_EQ(n.x, 820);
        EXPECT_EQ(n.y, 20 + i);
        EXPECT_EQ(n.type, i % 7);
        EXPECT_EQ(n.desc, QStringLiteral("blah"));
    }
}

TEST_F(MainWindowTest, WebSiteOpensTheAddressThroughThePlatform) {
    ASSERT_TRUE(ChooseMenuItem("menuHilfe", CMD_WEB_SITE));
    // The address goes to the platform layer only, as its single opened address.
    EXPECT_EQ(platform().openedAddresses, QStringList{QString::fromUtf8(kWebSiteAddress)});
}

// The about window is modal, so its checks and its closing click or Escape run from a timer
// started before the command; ChooseMenuItem returns only after the window closes.
TEST_F(MainWindowTest, TheAboutWindowClosesOnAClickOrEscapeWithTheMainWindowDisabledMeanwhile) {
    for (bool byEscape : {false, true}) {
        bool sawIt = false;
        // The 50 ms delay gives the modal window time to appear before the handler looks for it.
        QTimer::singleShot(50, window_, [&] {
            QWidget* about = CurrentAboutWindow();
            ASSERT_NE(about, nullptr);
            sawIt = true;
            EXPECT_FALSE(window_->isEnabled());
            EXPECT_EQ(about->size(), QSize(410, 250));
            EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
            auto* picture = about->findChild<QLabel*>(QStringLiteral("aboutPicture"));
            ASSERT_NE(picture, nullptr);
            // The picture label is larger than the 410 by 250 window and its 409 by 252 pixmap;
            // these are the exact sizes the code is expected to set.
            EXPECT_EQ(picture->geometry(), QRect(0, 0, 413, 256));
            EXPECT_EQ(picture->pixmap().size(), QSize(409, 252));
            if (byEscape)
                QTest::keyClick(about, Qt::Key_Escape);
            else
                QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(300, 200));
        });
        ASSERT_TRUE(ChooseMenuItem("menuHilfe", CMD_ABOUT));
        EXPECT_TRUE(sawIt);
        // The window is gone and the main window is enabled again once the command returns.
        EXPECT_EQ(CurrentAboutWindow(), nullptr);
        EXPECT_TRUE(window_->isEnabled());
    }
}

// Grabs the open File menu with its icons as loaded, then sets icons built directly from the
// decoded images; an identical grab shows the two look the same.
TEST_F(MainWindowTest, MenuIconsDecodedWhenFirstShownLookAsIfDecodedAtOnce) {
    QMenu* file = OpenMenu("menuFile");
    ASSERT_NE(file, nullptr);
    // Disabling one item also compares the greyed icon, which Qt derives from the icon's pixmap.
    Item(file, CMD_SAVE_AS)->setEnabled(false); // the disabled look is made from the icon too
    const QImage shown = file->grab().toImage();
    const struct {
        int number;
        const char* name;
    } items[] = {{CMD_NEW, "new"},        {CMD_OPEN, "open"},     {CMD_SAVE, "save"},
                 {CMD_SAVE_AS, "saveas"}, {CMD_IMPORT, "import"}, {CMD_QUIT, "exit"}};
    for (const auto& item : items)
        Item(file, item.number)
            ->setIcon(QIcon(QPixmap::fromImage(GetImage(QLatin1String(item.name)))));
    EXPECT_EQ(file->grab().toImage(), shown);
    for (const auto& item : items)
        Item(file, item.number)->setIcon(QIcon());
    // A different grab without icons shows that the icons really affect the image, so the equal
    // grab above is meaningful.
    EXPECT_NE(file->grab().toImage(), shown) << "the icons are drawn";

    EXPECT_FALSE(EmbeddedIcon(QStringLiteral("new")).isNull());
    // The embedded icon reports a 16 by 16 size even when asked for 32 by 32, so it is not scaled
    // up; an unknown name gives a null icon.
    EXPECT_EQ(EmbeddedIcon(QStringLiteral("new")).actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_TRUE(EmbeddedIcon(QStringLiteral("gibtsnicht")).isNull());
}

// Checks each named icon resource for its byte size, its decoded size and the size GetImage
// returns, then the logo's size and JPEG frame type.
TEST(EmbeddedPicturesTest, IconsAre894ByteIconFilesOf16By16AndTheLogoIs409By252) {
    LoadEmbeddedImages();
    for (const char* name : {"new", "save", "open", "delete", "cut", "copy", "paste", "undo",
                             "redo", "exit", "saveas", "import", "add", "selectall"}) {
        QFile file(QStringLiteral(":/resources/") + QLatin1String(name) + QStringLiteral(".ico"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size(), 894) << name;
        // DecodeIco decodes the raw bytes and GetImage the stored entry; both must give 16 by 16.
        EXPECT_EQ(DecodeIco(bytes).size(), QSize(16, 16)) << name;
        EXPECT_EQ(GetImage(QLatin1String(name)).size(), QSize(16, 16)) << name;
    }
    QFile logo(QStringLiteral(":/resources/logo.jpg"));
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    const QByteArray jpeg = logo.readAll();
    EXPECT_EQ(DecodeJpeg(jpeg).size(), QSize(409, 252));
    EXPECT_EQ(GetImage(QStringLiteral("logo")).size(), QSize(409, 252));
    // Baseline (SOF0) with three components.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // In a baseline frame header the component count follows the two marker bytes, the two-byte
    // length, the one-byte precision and the two-byte height and width, so it sits nine bytes
    // after the marker.
    EXPECT_EQ(jpeg.at(sof + 9), 3);
    // FF C2 starts a progressive frame, which must not appear anywhere in the file.
    EXPECT_EQ(jpeg.indexOf(QByteArray("\xFF\xC2", 2)), -1) << "not progressive";
}

TEST(EmbeddedPicturesTest, AnUnknownNameGivesNoPictureAndAnEmptyEntry) {
    EXPECT_FALSE(HasImageEntry(QStringLiteral("gibtsnicht")));
    EXPECT_TRUE(GetImage(QStringLiteral("gibtsnicht")).isNull());
    // GetImage adds an entry for an unknown name, so after the failed lookup HasImageEntry reports
    // true even though the picture is null.
    EXPECT_TRUE(HasImageEntry(QStringLiteral("gibtsnicht")));
}

} // namespace

namespace {

// Fills four recent slots, rebuilds the menu bar so that they appear, opens File and its recent
// submenu, and saves screenshots of the menus and of the about window.
TEST_F(MainWindowTest, TheFileMenuAndItsRecentSubMenuOpenForTheUser) {
    for (int i = 0; i < 4; ++i)
        Prefs().recentFiles[size_t(i)] =
            QStringLiteral("/home/autorin/Projekte/Roman Teil %1.nxl").arg(i + 1);
    BuildMenuBar();
    QMenu* file = OpenMenu("menuFile");
    ASSERT_NE(file, nullptr);
    QMenu* recent = Menu("menuRecent");
    // The pointer is moved over the submenu item first, so that hover and click both reach it as a
    // user's would.
    QTest::mouseMove(file, file->actionGeometry(recent->menuAction()).center());
    Click(file, recent->menuAction());
    // The submenu opens asynchronously, so the test waits up to two seconds for it to appear.
    ASSERT_TRUE(QTest::qWaitFor([recent] { return recent->isVisible(); }, 2000));
    EXPECT_EQ(recent->actions().size(), 4);
    SaveScreenshot(QStringLiteral("main-window-file-menu.png"), window_, {file, recent});
    recent->close();
    file->close();

    // CommandAbout blocks in the modal window, so the screenshot and the Escape that closes it are
    // queued on a timer first.
    QTimer::singleShot(50, window_, [] {
        SaveScreenshot(QStringLiteral("about-window.png"), CurrentAboutWindow());
        QTest::keyClick(CurrentAboutWindow(), Qt::Key_Escape);
    });
    CommandAbout();
}

} // namespace
