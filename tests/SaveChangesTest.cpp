// Closing or replacing a changed project asks whether to save it first; an unchanged one goes
// at once. The title's "*" shows while there is something to lose.
#include "ProjectNotifier.h"
#include "QuillmarkBackup.h"
#include "QuillmarkCommands.h"
#include "QuillmarkLoad.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "QuillmarkVersion.h"
#include "support/EditorApp.h"
#include "support/ModalWindow.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace {

// Builds the title the window is expected to show: the version text is joined to the literal at
// compile time, then the file name follows. Callers append "*" themselves to expect an unsaved
// project, as in Title(roman + '*').
QString Title(const QString& file) {
    return QStringLiteral("Quillmark " QUILLMARK_VERSION_TEXT " - ") + file;
}

// The notels a project file holds, read into a fresh project.
size_t NotelsInFile(const QString& path) {
    // The project is reset first so that a failed load yields 0 rather than the count of whatever
    // was open. The loaded file stays open afterwards, and the typing test relies on this to read
    // the notel's content back from the file.
    ResetProject();
    if (!LoadProjectFile(path))
        return 0;
    return Project().notels.size();
}

// Each test starts from an empty, unchanged project. SetUp first saves a second project with a
// single notel as andere.nxl and puts it on the recent-files list, so Open, OpenRecent and Drop
// have a real file to switch to. The final ASSERT_FALSE checks that adding the recent file and
// rebuilding the picture left nothing marked as changed.
class SaveChangesTest : public EditorAppTest {
protected:
    void SetUp() override {
        EditorAppTest::SetUp();
        // Another project on disk, among the recent files, for the ways that open one.
        AddNotel(30, 30, QStringLiteral("Andere"), QString(), 0, 0, QString(), -1, -1);
        other_ = folder_.Path(QStringLiteral("andere.nxl"));
        ASSERT_TRUE(SaveProjectFile(other_));
        // Rebuilding the picture after the reset keeps andere.nxl's notel from staying on screen
        // while the tests work on the empty project.
        ResetProject();
        RebuildWorkspacePicture();
        AddRecentFile(other_);
        ASSERT_FALSE(Project().changed);
    }

    // Saves the open project as `name` in the test's folder through "Save as".
    QString SaveAs(const QString& name) {
        // The answer is queued before the menu item is chosen because the fake platform's
        // requester answers from requesterAnswers. The file the program then records as current is
        // returned, so tests can compare later titles and reloads against it.
        platform().requesterAnswers.push_back(folder_.Path(name));
        EXPECT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
        return App().currentFile;
    }

    // A change as a user makes one: the Dev menu's test notels.
    void ChangeSomething() {
        // Events are processed first so a menu bar rebuilt by an earlier save or recent-file
        // change is laid out before the click.
        LayOutMenuBar();
        ASSERT_TRUE(ChooseMenuItem("menuDev", CMD_CREATE_TEST_NOTELS));
    }

    // A save or a new recent file builds the menu bar again; it is laid out before a click.
    static void LayOutMenuBar() { QApplication::processEvents(); }

    // Reads the window title, not Project().changed, so the tests check the "*" the user actually
    // sees.
    bool Starred() const { return window_->windowTitle().endsWith(QLatin1Char('*')); }

    void DropOnWindow(const QString& path) {
        // The widget under the window's centre may be a child that refuses drops, so the loop
        // climbs through parents to the first one that accepts them.
        QWidget* target = window_->childAt(window_->rect().center());
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        ASSERT_NE(target, nullptr);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A refused enter event would keep the drop from ever reaching the handler, so this check
        // stops the test before a misleading drop.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCoreApplication::sendPostedEvents(); // the drop opens the file once it is over
    }

    QString other_;
};

// The seven ways a user can close or replace the open project, each one run through the same three
// tests.
enum class Way { New, Open, OpenRecent, Import, Close, CloseBox, Drop };

struct WayCase {
    Way way;
    const char* name;
};

class SaveChangesWayTest : public SaveChangesTest, public ::testing::WithParamInterface<WayCase> {
protected:
    // Closes or replaces the project the way under test, as the user does it. Open and the drop
    // name the other project; Import's own requester is cancelled.
    void Take() {
        LayOutMenuBar();
        switch (GetParam().way) {
        case Way::New:
            ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
            break;
        case Way::Open:
            platform().requesterAnswers.push_back(other_);
            ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
            break;
        case Way::OpenRecent: {
            const auto& recent = Prefs().recentFiles;
            const auto slot = std::find(recent.begin(), recent.end(), other_) - recent.begin();
            ASSERT_TRUE(ChooseRecent(CMD_RECENT_FIRST + static_cast<int>(slot)));
            break;
        }
        case Way::Import:
            ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_IMPORT));
            break;
        case Way::Close:
            ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_QUIT));
            break;
        case Way::CloseBox:
            window_->close();
            break;
        case Way::Drop:
            DropOnWindow(other_);
            break;
        }
    }

    // WentAhead decides for each way whether the action happened. New leaves an empty, unnamed
    // project. Open, OpenRecent and Drop make other_ current. Import counts as gone ahead when the
    // project is empty and the last requester shown carries the load title, since that requester
    // is cancelled. Close and CloseBox read the flags the program sets.
    bool WentAhead() {
        switch (GetParam().way) {
        case Way::New:
            return Project().notels.empty() && App().currentFile.isEmpty();
        case Way::Open:
        case Way::OpenRecent:
        case Way::Drop:
            return App().currentFile == other_;
        case Way::Import:
            return Project().notels.empty() && platform().requesters.back().title ==
                                                   QStringLiteral("Select Notel-Project to load");
        case Way::Close:
            return App().quitRequested == 1;
        case Way::CloseBox:
            return App().mainWindowCloseRequested;
        }
        return false;
    }
};

// The saved file is changed, then Abbrechen is answered. The test checks that exactly one question
// names the file and that nothing else happened: the notels, the current file and the "*" all
// stay, and no requester appears.
TEST_P(SaveChangesWayTest, AChangedProjectAsksAndAbbrechenKeepsEverything) {
    const QString roman = SaveAs(QStringLiteral("roman.nxl"));
    ChangeSomething();
    const size_t notels = Project().notels.size();
    const size_t requesters = platform().requesters.size();
    // Queued before Take because the fake platform answers the question from saveAnswers in order.
    platform().saveAnswers.push_back(SaveChangesAnswer::Cancel);

    Take();

    ASSERT_EQ(platform().saveQuestions.size(), 1u);
    EXPECT_EQ(platform().saveQuestions[0].title, QStringLiteral("Quillmark"));
    EXPECT_EQ(platform().saveQuestions[0].text,
              QStringLiteral("Änderungen an „roman.nxl“ speichern?"));
    EXPECT_FALSE(WentAhead());
    EXPECT_EQ(Project().notels.size(), notels);
    EXPECT_EQ(App().currentFile, roman);
    EXPECT_TRUE(Starred());
    // The count is compared with the one taken before Take, since SaveAs has already opened one
    // requester.
    EXPECT_EQ(platform().requesters.size(), requesters) << "no requester after Abbrechen";
    EXPECT_FALSE(App().quitRequested);
    EXPECT_FALSE(App().mainWindowCloseRequested);
}

// Worked case: roman.nxl is saved while the project is still empty, and only then is it changed.
// After Verwerfen the file must still hold 0 notels, which proves the discard wrote nothing.
TEST_P(SaveChangesWayTest, VerwerfenGoesAheadAndLeavesTheFileAsItWas) {
    const QString roman = SaveAs(QStringLiteral("roman.nxl"));
    ChangeSomething();
    platform().saveAnswers.push_back(SaveChangesAnswer::Discard);

    Take();

    EXPECT_EQ(platform().saveQuestions.size(), 1u);
    EXPECT_TRUE(WentAhead());
    EXPECT_EQ(NotelsInFile(roman), 0u);
}

// The order is reversed here: the change is made first and then saved, so nothing is unsaved and
// the way must go ahead with no question.
TEST_P(SaveChangesWayTest, AnUnchangedProjectGoesAheadWithoutAsking) {
    ChangeSomething();
    SaveAs(QStringLiteral("roman.nxl"));
    ASSERT_FALSE(Starred());

    Take();

    EXPECT_TRUE(platform().saveQuestions.empty());
    EXPECT_TRUE(WentAhead());
}

// The last argument names each instance after its WayCase name, so a failure reads as, for
// example, Ways/SaveChangesWayTest.…/Drop.
INSTANTIATE_TEST_SUITE_P(Ways, SaveChangesWayTest,
                         ::testing::Values(WayCase{Way::New, "New"}, WayCase{Way::Open, "Open"},
                                           WayCase{Way::OpenRecent, "OpenRecent"},
                                           WayCase{Way::Import, "Import"},
                                           WayCase{Way::Close, "Close"},
                                           WayCase{Way::CloseBox, "CloseBox"},
                                           WayCase{Way::Drop, "Drop"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SaveChangesTest, TheTitlesStarFollowsChangesSavesAndLoads) {
    EXPECT_EQ(window_->windowTitle(), Title(QStringLiteral("unknown.nxl")));
    ChangeSomething();
    EXPECT_EQ(window_->windowTitle(), Title(QStringLiteral("unknown.nxl*")));

    // A backup keeps a copy elsewhere; the project's own file is still behind.
    Prefs().backupEnabled = 1;
    // A backup tick with backups enabled writes a copy elsewhere, but the "*" must stay because
    // the project's own file is still behind.
    BackupTick();
    EXPECT_TRUE(Starred());

    const QString roman = SaveAs(QStringLiteral("roman.nxl"));
    EXPECT_EQ(window_->windowTitle(), Title(roman));
    ChangeSomething();
    EXPECT_EQ(window_->windowTitle(), Title(roman + QLatin1Char('*')));
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE));
    EXPECT_EQ(window_->windowTitle(), Title(roman));

    // Loading builds the project notel by notel, yet what was read matches its file.
    platform().requesterAnswers.push_back(other_);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    EXPECT_EQ(window_->windowTitle(), Title(other_));
    EXPECT_TRUE(platform().saveQuestions.empty());
}

TEST_F(SaveChangesTest, MovingANotelIsAChangeAndAClickWithoutMovingIsNot) {
    const int id = AddNotel(100, 100, QStringLiteral("N"), QString(), 0, 0, QString(), -1, -1);
    MarkProjectSaved();
    RedrawWorkspace();
    QWidget* view = App().workspace;
    const QPoint on = At(105, 105);
    // A press, a move to the same point and a release amount to a selection only and must not mark
    // a change.
    QTest::mousePress(view, Qt::LeftButton, {}, on);
    QMouseEvent still(QEvent::MouseMove, on, view->mapToGlobal(on), Qt::NoButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(view, &still);
    QTest::mouseRelease(view, Qt::LeftButton, {}, on);
    EXPECT_FALSE(Starred()) << "selected, not moved";

    // The pointer moves from At(105, 105) to At(145, 125), an offset of 40 by 20, so the notel at
    // x 100 ends at x 140.
    const QPoint to = At(145, 125);
    QTest::mousePress(view, Qt::LeftButton, {}, on);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    EXPECT_EQ(Get(id).x, 140);
    EXPECT_TRUE(Starred());
}

TEST_F(SaveChangesTest, TypingInAnEditorIsAChangeAndSpeichernTakesTheTextIntoTheFile) {
    const int id = AddWithContent(QStringLiteral("Kapitel"), QStringLiteral("Anfang"));
    const QString roman = SaveAs(QStringLiteral("roman.nxl"));
    NotelEditor* editor = Open(id);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(Starred()) << "opening an editor changes nothing";

    TypeAtEnd(editor, QStringLiteral(" und Ende"));
    EXPECT_TRUE(Starred());
    // Typed text stays in the editor until a save takes it over, yet the "*" already shows,
    // because the project counts as changed.
    EXPECT_EQ(ContentOf(id), QStringLiteral("Anfang")) << "still only in the editor";

    // Speichern on a project that already has a file saves under that file. The single requester
    // counted below is the one from SaveAs, and reloading roman.nxl shows the typed text reached
    // the file.
    platform().saveAnswers.push_back(SaveChangesAnswer::Save);
    window_->close();
    EXPECT_TRUE(App().mainWindowCloseRequested);
    EXPECT_EQ(platform().requesters.size(), 1u) << "saved under its file without asking";
    ASSERT_EQ(NotelsInFile(roman), 1u);
    EXPECT_EQ(Project().notels[0].content, QStringLiteral("Anfang und Ende"));
}

TEST_F(SaveChangesTest, SpeichernOnANeverSavedProjectAsksForANameAndACancelKeepsEverything) {
    ChangeSomething();
    const size_t notels = Project().notels.size();

    // Two Save answers are queued: the first is used by New, whose name requester is cancelled,
    // and the second by Quit, which gets a name.
    platform().saveAnswers = {SaveChangesAnswer::Save, SaveChangesAnswer::Save};
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW)); // the name requester is cancelled
    ASSERT_EQ(platform().requesters.size(), 1u);
    EXPECT_TRUE(platform().requesters[0].save);
    EXPECT_EQ(Project().notels.size(), notels);
    EXPECT_TRUE(Starred());

    // The name has no extension; as the final check shows, the project is then found saved as
    // roman.nxl.
    const QString roman = folder_.Path(QStringLiteral("roman"));
    platform().requesterAnswers.push_back(roman);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_QUIT));
    EXPECT_EQ(App().quitRequested, 1);
    EXPECT_EQ(NotelsInFile(roman + QStringLiteral(".nxl")), notels);
}

// The folder fehlt is never created, so the save fails. The window must stay open, one message
// must start with the save-failure text, and the project and its "*" must be kept.
TEST_F(SaveChangesTest, ASaveThatFailsKeepsTheProjectAndSaysWhy) {
    ChangeSomething();
    const size_t notels = Project().notels.size();
    platform().saveAnswers.push_back(SaveChangesAnswer::Save);
    platform().requesterAnswers.push_back(folder_.Path(QStringLiteral("fehlt/roman.nxl")));

    window_->close();

    EXPECT_FALSE(App().mainWindowCloseRequested);
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_TRUE(platform().messages[0].text.startsWith(QStringLiteral("Couldn not save as:")));
    EXPECT_EQ(Project().notels.size(), notels);
    EXPECT_TRUE(Starred());
}

class SaveChangesQuestionTest : public QuillmarkTest {};

// Each case first marks the project saved and resets the counter, so every step is judged on its
// own. The listener counts only Changed notifications, so a step that changes nothing, such as
// connecting an already connected pair again, must give 0.
TEST_F(SaveChangesQuestionTest, TheNotelStoreMarksWhatASaveWouldWriteAndNothingElse) {
    const int a = AddNotel(0, 0, QStringLiteral("a"), {}, 0, 0, {}, -1, -1);
    const int b = AddNotel(50, 0, QStringLiteral("b"), {}, 0, 0, {}, -1, a);
    int heard = 0;
    AddProjectListener(
        [&heard](ProjectChange change) { heard += change == ProjectChange::Changed; });
    const struct Case {
        const char* what;
        std::function<void()> step;
        bool changes;
    } cases[] = {
        {"add", [] { AddNotel(9, 9, QStringLiteral("c"), {}, 0, 0, {}, -1, -1); }, true},
        // Never saved: compiling makes it without changing the project.
        {"add the compilation notel",
         [] {
             AddNotel(20, 20, QStringLiteral("Compilation"), {}, COMPILATION_NOTEL_TYPE, 0, {}, -1,
                      -1);
         },
         false},
        {"connect", [a, b] { SetConnection(a, b); }, true},
        {"connect again", [a, b] { SetConnection(a, b); }, false},
        {"disconnect", [a] { Disconnect(a); }, true},
        {"disconnect again", [a] { Disconnect(a); }, false},
        {"delete", [b] { DeleteNotel(b); }, true},
    };
    for (const Case& c : cases) {
        MarkProjectSaved();
        heard = 0;
        c.step();
        EXPECT_EQ(Project().changed, c.changes) << c.what;
        EXPECT_EQ(heard, c.changes ? 1 : 0) << c.what;
    }
    // Marked twice, heard once: a drag marks at every step.
    MarkProjectSaved();
    heard = 0;
    MarkProjectChanged();
    MarkProjectChanged();
    EXPECT_EQ(heard, 1);
}

// InstallPlatform(nullptr) hands back the fake, which is reinstalled at the end. AskSaveChanges
// therefore shows a real modal box, and the callback finds it, records its buttons and title, and
// clicks or presses Escape.
TEST_F(SaveChangesQuestionTest, TheProgramsQuestionAnswersByTheButtonClickedAndEscapeCancels) {
    const struct Case {
        const char* click; // null: Escape
        SaveChangesAnswer answer;
    } cases[] = {{"Speichern", SaveChangesAnswer::Save},
                 {"Verwerfen", SaveChangesAnswer::Discard},
                 {"Abbrechen", SaveChangesAnswer::Cancel},
                 {nullptr, SaveChangesAnswer::Cancel}};
    std::unique_ptr<Platform> fake = InstallPlatform(nullptr);
    for (const Case& c : cases) {
        QString title;
        QStringList buttons;
        // Registered before asking because AskSaveChanges returns only once the modal box has
        // closed.
        WhenShown(
            QCoreApplication::instance(), [] { return QApplication::activeModalWidget(); },
            [&](QWidget* box) {
                title = box->windowTitle();
                if (c.answer == SaveChangesAnswer::Save)
                    SaveScreenshot(QStringLiteral("save-changes-question.png"), box);
                QPushButton* chosen = nullptr;
                for (QPushButton* button : box->findChildren<QPushButton*>()) {
                    buttons << button->text();
                    if (c.click && button->text() == QString::fromUtf8(c.click))
                        chosen = button;
                }
                if (chosen)
                    QTest::mouseClick(chosen, Qt::LeftButton);
                else
                    QTest::keyClick(box, Qt::Key_Escape);
            });
        const SaveChangesAnswer answer = CurrentPlatform().AskSaveChanges(
            QStringLiteral("Quillmark"), QStringLiteral("Änderungen an „a.nxl“ speichern?"),
            nullptr);
        EXPECT_EQ(answer, c.answer) << (c.click ? c.click : "Escape");
        EXPECT_EQ(title, QStringLiteral("Quillmark"));
        // Sorted so the check holds whatever order the style places the buttons in.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("Abbrechen"), QStringLiteral("Speichern"),
                                        QStringLiteral("Verwerfen")}));
    }
    InstallPlatform(std::move(fake));
}

} // namespace
