// What the workspace, editor and project options of the options dialog do: each is set in the
// dialog as a user sets it and then seen where it acts (the workspace picture, its tooltip, the
// status bar, the editor windows, the project file).
#include "Func_Compilations.h"
#include "Func_NotelsDraw.h"
#include "OptionWindow.h"
#include "QuillmarkCommands.h"
#include "QuillmarkLoad.h"
#include "QuillmarkProject.h"
#include "QuillmarkSave.h"
#include "support/EditorApp.h"
#include "support/ModalWindow.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QWindow>
#include <future>

namespace {

class OptionsMeaningTest : public EditorAppTest {
protected:
    // Opens the dialog from the Extras menu, runs `steps` in it and presses "Okay" (unless the
    // steps closed it).
    void WithDialog(const std::function<void(QWidget*)>& steps) {
        // Set inside the callback; false after the command means the dialog never showed.
        bool seen = false;
        WhenShown(window_, CurrentOptionsDialog, [&](QWidget* d) {
            seen = true;
            steps(d);
            // Steps that closed the dialog themselves, by the close box for instance, leave it
            // hidden, and then Okay is not pressed.
            if (d->isVisible())
                QTest::mouseClick(Find<QPushButton>(d, "optionsOkay"), Qt::LeftButton);
        });
        ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_OPTIONS));
        EXPECT_TRUE(seen);
        EXPECT_EQ(CurrentOptionsDialog(), nullptr);
    }

    // Shows the control's tab and clicks it where a user clicks a check box or option button.
    static void ClickOption(QWidget* d, const char* name) {
        auto* button = Find<QAbstractButton>(d, name);
        ASSERT_NE(button, nullptr) << name;
        auto* tabs = Find<QTabWidget>(d, "optionsTabs");
        // The button's parent is its tab page, so making that page current brings the button on
        // screen before it is clicked.
        tabs->setCurrentWidget(button->parentWidget());
        // x = 8 at half the height clicks the indicator at the button's left.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    static bool IsTicked(QWidget* d, const char* name) {
        return Find<QAbstractButton>(d, name)->isChecked();
    }
    // Clicks every named option in the given order, then Okay; an empty list just opens the dialog
    // and presses Okay.
    void SetInDialog(std::initializer_list<const char*> options) {
        WithDialog([&](QWidget* d) {
            for (const char* name : options)
                ClickOption(d, name);
        });
    }
    // Replaces the target word count field's text by typing.
    void TypeTarget(const QString& text) {
        WithDialog([&](QWidget* d) {
            Find<QTabWidget>(d, "optionsTabs")->setCurrentIndex(2);
            auto* field = Find<QLineEdit>(d, "optionsWordCount");
            field->setFocus();
            // Select all and Delete empty the field first, so the typed text replaces it and an
            // empty text leaves it empty.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            TypeText(field, text);
        });
    }

    QString WordTotalText() const {
        // The word total is the status bar label named statusField followed by the number
        // WORD_TOTAL_FIELD.
        return window_->statusBar()
            ->findChild<QLabel*>(QStringLiteral("statusField%1").arg(WORD_TOTAL_FIELD))
            ->text();
    }
    // Moves the pointer over the workspace without a button held.
    static void HoverAt(QPoint p) {
        QWidget* view = App().workspace;
        QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         {});
        // sendEvent delivers the move at once, so the tooltip can be read right after.
        QApplication::sendEvent(view, &move);
    }
    static QSize ScreenSize() { return QGuiApplication::primaryScreen()->size(); }
    // The scroller's inner size is the area it scrolls over.
    static QSize InnerSize() {
        return QSize(SendScrollerRequest(App().workspace, SCROLLER_GET_INNER_WIDTH),
                     SendScrollerRequest(App().workspace, SCROLLER_GET_INNER_HEIGHT));
    }
    // Saves through File > Save as, starts a new project and opens the file again.
    void SaveNewAndReopen(const QString& path) {
        // Each requester answer is queued before the command that asks for a file: one for Save as
        // and one for Open.
        platform().requesterAnswers.push_back(path);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
        platform().requesterAnswers.push_back(path);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    }
    // Closes an editor with its close box.
    static void CloseBox(int id) {
        QWidget* window = FindEditorWindow(id);
        ASSERT_NE(window, nullptr);
        window->close();
        // Flushes deferred deletions so whatever the close scheduled for deletion is gone before
        // the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Every check box and option button shows the value it stands for and "Okay" stores what it
// shows; the program's options are kept in quillmark.ini, the workspace's with the project.
TEST_F(OptionsMeaningTest, EachOptionShowsItsValueAndOkayStoresTheClickedOne) {
    struct Case {
        const char* control;
        // value returns a reference to the stored option, so one function both sets the starting
        // value and reads the result.
        int& (*value)();
        int before;
        int after;
        bool tickedAfter; // before, a check box shows the opposite and an option button nothing
    };
    const Case cases[] = {
        {"optionsSelectConnected", []() -> int& { return Prefs().selectConnected; }, 0, 1, true},
        {"optionsDescriptionTip", []() -> int& { return Prefs().descriptionTips; }, 0, 1, true},
        {"optionsEditorInFront", []() -> int& { return Prefs().editorInFront; }, 0, 1, true},
        {"optionsEditorInFront", []() -> int& { return Prefs().editorInFront; }, 1, 0, false},
        {"optionsPlaceAll", []() -> int& { return Prefs().editorPlacement; }, EDITOR_PLACE_NONE,
         EDITOR_PLACE_ALL, true},
        {"optionsPlaceEach", []() -> int& { return Prefs().editorPlacement; }, EDITOR_PLACE_ALL,
         EDITOR_PLACE_EACH, true},
        {"optionsPlaceNone", []() -> int& { return Prefs().editorPlacement; }, EDITOR_PLACE_EACH,
         EDITOR_PLACE_NONE, true},
        {"optionsBold", []() -> int& { return Project().boldBaseType; }, 0, 1, true},
        {"optionsBold", []() -> int& { return Project().boldBaseType; }, 1, 0, false},
        {"optionsAreaScreen", []() -> int& { return Project().workspaceSize; }, WORKSPACE_STANDARD,
         WORKSPACE_SCREEN, true},
        {"optionsAreaDouble", []() -> int& { return Project().workspaceSize; }, WORKSPACE_SCREEN,
         WORKSPACE_DOUBLE, true},
        {"optionsAreaFourfold", []() -> int& { return Project().workspaceSize; }, WORKSPACE_DOUBLE,
         WORKSPACE_FOURFOLD, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The start value is set directly before the dialog opens, so the dialog shows it.
        c.value() = c.before;
        WithDialog([&](QWidget* d) {
            const bool checkBox = Find<QCheckBox>(d, c.control) != nullptr;
            // Before the click a check box shows the opposite of tickedAfter and an option button
            // is unticked, since the start value names another choice.
            EXPECT_EQ(IsTicked(d, c.control), checkBox && !c.tickedAfter);
            ClickOption(d, c.control);
        });
        EXPECT_EQ(c.value(), c.after);
        // A second opening shows the stored value; WithDialog then presses Okay with nothing
        // changed.
        WithDialog([&](QWidget* d) { EXPECT_EQ(IsTicked(d, c.control), c.tickedAfter); });
    }
}

TEST_F(OptionsMeaningTest, OkayWithoutTouchingTheOptionsKeepsValuesNoButtonStandsFor) {
    // An older project's bold value and a size no button stands for stay as they are.
    Project().boldBaseType = 2;
    Project().workspaceSize = 3;
    Project().targetWordCount = 1200;
    Prefs().editorPlacement = EDITOR_PLACE_EACH;
    WithDialog([](QWidget* d) {
        // 2 is neither 0 nor 1, yet the bold box shows it ticked; size 3 ticks none of the three
        // area buttons.
        EXPECT_TRUE(IsTicked(d, "optionsBold"));
        EXPECT_FALSE(IsTicked(d, "optionsAreaScreen"));
        EXPECT_FALSE(IsTicked(d, "optionsAreaDouble"));
        EXPECT_FALSE(IsTicked(d, "optionsAreaFourfold"));
        EXPECT_TRUE(IsTicked(d, "optionsPlaceEach"));
        EXPECT_EQ(Find<QLineEdit>(d, "optionsWordCount")->text(), QStringLiteral("1200"));
    });
    // Okay leaves untouched values as they were: 2 and 3 are not rewritten as 1 or as a chosen
    // size.
    EXPECT_EQ(Project().boldBaseType, 2);
    EXPECT_EQ(Project().workspaceSize, 3);
    EXPECT_EQ(Project().targetWordCount, 1200);
    EXPECT_EQ(Prefs().editorPlacement, EDITOR_PLACE_EACH);
}

TEST_F(OptionsMeaningTest, BoldTitlesAreDrawnInABoldFont) {
    AddNotel(100, 100, QStringLiteral("Kapitel Eins"), QString(), 0, 0, QString(), -1, -1);
    // copy() takes a snapshot of the picture as it is now, for comparison with later drawings.
    const QImage plain = DrawAllNotels().copy();
    EXPECT_FALSE(TitleFont().bold());
    SetInDialog({"optionsBold"});
    EXPECT_TRUE(TitleFont().bold());
    // The bold title font keeps the family and point size of the plain one.
    EXPECT_EQ(TitleFont().family(), App().titleFont.family());
    EXPECT_EQ(TitleFont().pointSize(), App().titleFont.pointSize());
    EXPECT_NE(DrawAllNotels(), plain) << "the title is drawn anew in bold";
    SetInDialog({"optionsBold"});
    EXPECT_FALSE(TitleFont().bold());
    // Unticking restores the plain font, and the picture matches the first one pixel for pixel.
    EXPECT_EQ(DrawAllNotels(), plain);
}

TEST_F(OptionsMeaningTest, TheWorkspacePictureIsTheScreenSizeTimesTheChosenFactor) {
    struct Case {
        const char* control;
        int factor;
    };
    const Case cases[] = {
        {"optionsAreaScreen", 1}, {"optionsAreaDouble", 2}, {"optionsAreaFourfold", 4}};
    // A notel at the far corner of the largest picture is drawn and can be hit there.
    const QSize largest = ScreenSize() * 4;
    const int id = AddNotel(largest.width() - 60, largest.height() - 60, QStringLiteral("Ecke"),
                            QString(), 0, 0, QString(), -1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        SetInDialog({c.control});
        // Picture size and scroll area both equal the screen size times 1, 2 or 4.
        const QSize expected = ScreenSize() * c.factor;
        EXPECT_EQ(Project().workspacePicture.size(), expected);
        EXPECT_EQ(InnerSize(), expected) << "the workspace scrolls over the whole picture";
    }
    // The last case left the fourfold picture; scrolling to its far end brings the corner into
    // view before the click 50 pixels in from it.
    SendScrollerRequest(App().workspace, SCROLLER_SET_HPOS, largest.width());
    SendScrollerRequest(App().workspace, SCROLLER_SET_VPOS, largest.height());
    QTest::mouseClick(App().workspace, Qt::LeftButton, {},
                      At(largest.width() - 50, largest.height() - 50));
    EXPECT_EQ(Project().selectedNotelId, id);
    const QImage& picture = DrawAllNotels();
    const QColor background = picture.pixelColor(0, 0);
    int drawn = 0;
    // Counts pixels in the 60 by 60 corner block that differ from the colour at (0, 0), taken as
    // the background.
    for (int y = largest.height() - 60; y < largest.height(); ++y)
        for (int x = largest.width() - 60; x < largest.width(); ++x)
            drawn += picture.pixelColor(x, y) != background;
    EXPECT_GT(drawn, 0) << "the notel is drawn at the far corner";
}

TEST(WorkspacePictureSizeTest, TheScreenTimesTheFactorElseTheStandardPicture) {
    // The standard picture is a square of WORKSPACE_PICTURE_SIZE on each side.
    const QSize standard(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE);
    struct Case {
        int size;
        QSize screen;
        QSize picture;
    };
    // Sizes 3 and -1 name no choice, and an empty screen or one of zero width gives nothing to
    // multiply, so each falls back to the standard square; fourfold on 1280 by 1024 is 5120 by
    // 4096.
    const Case cases[] = {
        {WORKSPACE_STANDARD, QSize(1920, 1080), standard},
        {WORKSPACE_SCREEN, QSize(1920, 1080), QSize(1920, 1080)},
        {WORKSPACE_DOUBLE, QSize(1920, 1080), QSize(3840, 2160)},
        {WORKSPACE_FOURFOLD, QSize(1280, 1024), QSize(5120, 4096)},
        {3, QSize(1920, 1080), standard},
        {-1, QSize(1920, 1080), standard},
        {WORKSPACE_DOUBLE, QSize(), standard}, // no screen known
        {WORKSPACE_SCREEN, QSize(0, 768), standard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkspacePictureSize(c.size, c.screen), c.picture)
            << c.size << " on " << c.screen.width() << "x" << c.screen.height();

    // Four times a 4K screen would take half a gigabyte: it is made smaller in its own shape.
    const QSize large = WorkspacePictureSize(WORKSPACE_FOURFOLD, QSize(3840, 2160));
    // Fourfold 3840 by 2160 would be 15360 by 8640, 132,710,400 pixels; the result must stay
    // within WORKSPACE_MAX_PIXELS, still be wider than twice the screen and keep the 16:9 shape to
    // within 0.01.
    EXPECT_LE(qint64(large.width()) * large.height(), WORKSPACE_MAX_PIXELS);
    EXPECT_GT(large.width(), 3840 * 2);
    EXPECT_NEAR(double(large.width()) / large.height(), 3840.0 / 2160.0, 0.01);
}

TEST_F(OptionsMeaningTest, ASizeThatNamesNoChoiceKeepsTheStandardPicture) {
    // Each value is written as the workspace size of a minimal project file; none names a choice,
    // and "kein" is not a number at all.
    for (const char* size : {"0", "3", "-4", "kein"}) {
        SCOPED_TRACE(size);
        const QString path = folder_.Path(QStringLiteral("size.nxl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<quillmark><project>"
                              "<theme value=\"Book\"/><workspace size=\"") +
                   size + "\" bold=\"0\" targetwordcount=\"0\"/></project></quillmark>\r\n");
        file.close();
        // The picture is made double first, so the standard size afterwards shows that opening the
        // file set it back.
        Project().workspaceSize = WORKSPACE_DOUBLE;
        ResizeWorkspacePicture();
        OpenProjectFile(path);
        EXPECT_EQ(Project().workspacePicture.size(),
                  QSize(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE));
        EXPECT_EQ(InnerSize(), QSize(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE));
    }
}

TEST_F(OptionsMeaningTest, SizeBoldAndTargetAreSavedWithTheProjectAndRestoredOnOpening) {
    AddNotel(40, 40, QStringLiteral("Anfang"), QString(), 0, 0,
             QStringLiteral("Es war einmal ein Schreiber"), -1, -1);
    // Double size and bold are clicked in one opening of the dialog; the target is typed in a
    // second.
    SetInDialog({"optionsAreaDouble", "optionsBold"});
    TypeTarget(QStringLiteral("50000"));
    const QString path = folder_.Path(QStringLiteral("roman.nxl"));
    platform().requesterAnswers.push_back(path);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file carries all three values in its workspace element.
    EXPECT_TRUE(
        file.readAll().contains("<workspace size=\"2\" bold=\"1\" targetwordcount=\"50000\"/>"));

    // A new project starts with the standard workspace, plain titles and no target.
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    EXPECT_EQ(Project().workspacePicture.size(),
              QSize(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE));
    EXPECT_FALSE(TitleFont().bold());
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 0"));

    platform().requesterAnswers.push_back(path);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    EXPECT_EQ(Project().workspaceSize, WORKSPACE_DOUBLE);
    EXPECT_EQ(Project().workspacePicture.size(), ScreenSize() * 2);
    EXPECT_EQ(InnerSize(), ScreenSize() * 2);
    EXPECT_TRUE(TitleFont().bold());
    EXPECT_EQ(Project().targetWordCount, 50000);
    // Opening restores size, bold titles and target; the five words of "Es war einmal ein
    // Schreiber" are shown against the target of 50000.
    EXPECT_EQ(WordTotalText(), QString::fromUtf8("Wörter: 5 von 50000"));
    // The reopened dialog shows the restored values.
    WithDialog([](QWidget* d) {
        EXPECT_TRUE(IsTicked(d, "optionsAreaDouble"));
        EXPECT_TRUE(IsTicked(d, "optionsBold"));
        EXPECT_EQ(Find<QLineEdit>(d, "optionsWordCount")->text(), QStringLiteral("50000"));
    });
}

// The workspace size, bold titles and the target are saved with the project, so changing one
// of them is a change worth asking about before closing; the program's own options are not.
TEST_F(OptionsMeaningTest, ProjectOptionsMarkTheProjectChangedAndProgramOptionsDoNot) {
    const struct Case {
        const char* what;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"size", [this] { SetInDialog({"optionsAreaDouble"}); }, true},
        {"bold", [this] { SetInDialog({"optionsBold"}); }, true},
        {"target", [this] { TypeTarget(QStringLiteral("900")); }, true},
        {"same target again", [this] { TypeTarget(QStringLiteral("900")); }, false},
        {"description tooltip", [this] { SetInDialog({"optionsDescriptionTip"}); }, false},
        {"editors in front", [this] { SetInDialog({"optionsEditorInFront"}); }, false},
        {"nothing touched", [this] { SetInDialog({}); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a saved project, so any change it shows comes from that case
        // alone.
        MarkProjectSaved();
        c.change();
        // Typing 900 a second time stores the same value and so leaves the project unchanged.
        EXPECT_EQ(Project().changed, c.changed) << c.what;
        // The window title carries an asterisk exactly when the project is marked changed.
        EXPECT_EQ(window_->windowTitle().contains(QLatin1Char('*')), c.changed) << c.what;
    }
}

TEST_F(OptionsMeaningTest, TheDescriptionIsTheWorkspaceTooltipOverItsNotelWhenAskedFor) {
    const int id = AddNotel(100, 100, QStringLiteral("Mit"),
                            QStringLiteral("Erste Zeile\r\nZweite <b>Zeile</b> & Rest"), 0, 0,
                            QString(), -1, -1);
    AddNotel(300, 100, QStringLiteral("Ohne"), QString(), 0, 0, QString(), -1, -1);
    SelectNotelById(id);
    // The hover point is the centre of the notel's box.
    const int size = NotelBoxSize(*CurrentNotel());
    ASSERT_GT(size, 0);
    const QPoint over = At(100 + size / 2, 100 + size / 2);
    QWidget* view = App().workspace;

    HoverAt(over);
    // With the option off no tooltip is set, even over a notel with a description.
    EXPECT_TRUE(view->toolTip().isEmpty()) << "the option is off";

    SetInDialog({"optionsDescriptionTip"});
    struct Case {
        QPoint at;
        bool shows;
    };
    // The cases end over the described notel again, so the tooltip must come back after being
    // cleared.
    const Case cases[] = {
        {over, true},
        {At(300 + size / 2, 100 + size / 2), false}, // a notel without a description
        {At(200, 300), false},                       // empty space
        {over, true},
    };
    for (const Case& c : cases) {
        HoverAt(c.at);
        const QString tip = view->toolTip();
        if (c.shows) {
            EXPECT_TRUE(tip.contains(QStringLiteral("Erste Zeile"))) << tip.toStdString();
            // The markup in the description is escaped, so it appears as literal text rather than
            // formatting.
            EXPECT_TRUE(tip.contains(QStringLiteral("Zweite &lt;b&gt;Zeile&lt;/b&gt; &amp; Rest")))
                << "shown as the text it is: " << tip.toStdString();
        } else {
            EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
        }
    }
    SetInDialog({"optionsDescriptionTip"});
    // Turning the option off clears the tooltip before the pointer moves again.
    EXPECT_TRUE(view->toolTip().isEmpty()) << "turning the option off takes the tooltip away";
    HoverAt(over + QPoint(1, 1));
    EXPECT_TRUE(view->toolTip().isEmpty());
}

TEST_F(OptionsMeaningTest, TheStatusBarFollowsTheWordTotalAndTheTarget) {
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 0"));
    // Three words and two words make five.
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("eins zwei drei"));
    const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("vier fünf"));
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 5"));

    // Only digits go into the field.
    TypeTarget(QStringLiteral("12a0"));
    // The a is dropped, leaving 120.
    EXPECT_EQ(Project().targetWordCount, 120);
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 5 von 120"));

    // An edit counts when the editor hands its text back.
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    TypeAtEnd(editor, QStringLiteral(" sieben acht neun"));
    // While the editor is open the total stays at 5; closing it adds the three new words for 8.
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 5 von 120"));
    CloseBox(a);
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 8 von 120"));

    // The compiled text repeats the notels' words and is not counted again.
    AddToCompilation(a);
    AddToCompilation(b);
    // The compilation takes the words of a and b, yet the total stays 8.
    CompileText();
    EXPECT_EQ(ProjectWordTotal(), 8);

    DeleteNotel(b);
    // Deleting b takes off its two words: 8 - 2 = 6.
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 6 von 120"));

    TypeTarget(QString());
    EXPECT_EQ(Project().targetWordCount, 0);
    // With no target the total is shown without the "von" part.
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 6"));
}

// The running total matches a count of every notel, whatever changed the contents.
TEST_F(OptionsMeaningTest, TheRunningTotalEqualsACountOfEveryNotel) {
    auto counted = [] {
        // The reference count adds CountWords over every notel except those of the compilation
        // type.
        qint64 words = 0;
        for (const Notel& n : Project().notels)
            if (n.type != COMPILATION_NOTEL_TYPE)
                words += CountWords(n.content);
        return words;
    };
    const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("ein Anfang"));
    const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("die Mitte ist lang"));
    SetConnection(a, b);
    EXPECT_EQ(ProjectWordTotal(), counted());
    Project().selectedNotelId = a;
    // MergeConnectedNotels works from the selected notel a, which connects to b.
    MergeConnectedNotels();
    EXPECT_EQ(ProjectWordTotal(), counted());
    DeleteNotel(b);
    EXPECT_EQ(ProjectWordTotal(), counted());

    const QString path = folder_.Path(QStringLiteral("zahl.nxl"));
    SaveNewAndReopen(path);
    EXPECT_EQ(ProjectWordTotal(), counted());
    // 2 words from "ein Anfang" and 4 from "die Mitte ist lang" give 6 after the reopen.
    EXPECT_EQ(ProjectWordTotal(), 6);
    EXPECT_EQ(WordTotalText(), QStringLiteral("Wörter: 6"));
}

// Loading leaves the counting to the first look at the total; a change before that still
// comes out right.
class WordTotalTest : public QuillmarkTest {
protected:
    // An empty working folder to hold the saved file.
    WorkingFolder folder_{WorkingFolder::Empty};
};

TEST_F(WordTotalTest, LoadedContentsAreCountedWhenTheTotalIsFirstAskedFor) {
    AddNotel(0, 0, QStringLiteral("A"), QString(), 0, 0, QStringLiteral("eins zwei drei"), 1, -1);
    AddNotel(0, 0, QStringLiteral("B"), QString(), 0, 0, QStringLiteral("vier fünf"), 2, -1);
    AddNotel(0, 0, QStringLiteral("C"), QString(), 0, 0, QStringLiteral("sechs"), 3, -1);
    const QString path = folder_.Path(QStringLiteral("w.nxl"));
    ASSERT_TRUE(SaveProjectFile(path));
    ResetProject();
    // After the reset there are no notels and the total is 0.
    EXPECT_EQ(ProjectWordTotal(), 0);
    ASSERT_TRUE(LoadProjectFile(path));
    DeleteNotel(2);
    SelectNotelById(3);
    SetNotelContent(*CurrentNotel(), QStringLiteral("sechs sieben"));
    // Loaded 3 + 2 + 1 = 6; deleting 2 takes off 2 words and the new content of 3 adds one, so 3 +
    // 2 = 5.
    EXPECT_EQ(ProjectWordTotal(), 5);
    AddNotel(0, 0, QStringLiteral("D"), QString(), 0, 0, QStringLiteral("acht"), -1, -1);
    // Adding "acht" makes 6.
    EXPECT_EQ(ProjectWordTotal(), 6);
}

// A large loaded project is counted on a thread of its own: the status bar stays empty until
// the count has arrived, and what it then shows is the total of the project as it is then.
class BackgroundWordTotalTest : public OptionsMeaningTest {
protected:
    // Holds every count at its hand-over until Release (or the end of the test).
    struct Gate {
        // The held count's wait ends when this promise is set.
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        bool released = false;
        // Sets the promise once; later calls, and the destructor, do nothing more.
        void Release() {
            if (!released)
                open.set_value();
            released = true;
        }
        // Releasing on destruction lets a held count finish even when a test stops early.
        ~Gate() { Release(); }
    };
    void Hold(Gate& gate) {
        // The gate function holds its own copy of the shared future, so it can wait on it however
        // long it runs.
        SetWordCountGate([opened = gate.opened] { opened.wait(); });
    }

    // Saves a project of `notels` notels of `words` words each (over a megabyte in all, more
    // than is counted at once) and starts a new one.
    QString SaveLargeProject(const char* name, int notels, int words) {
        // Every seventh word is "Wörter" and a line break, the rest "wort" and spaces; the notel's
        // number, i + 10, is appended as one more word, so each notel has words + 1.
        QString content;
        for (int w = 0; w < words; ++w)
            content += w % 7 == 6 ? QStringLiteral("Wörter\r\n") : QStringLiteral("wort   ");
        for (int i = 0; i < notels; ++i)
            AddWithContent(QStringLiteral("N%1").arg(i), content + QString::number(i + 10));
        const QString path = folder_.Path(QString::fromUtf8(name));
        EXPECT_TRUE(SaveProjectFile(path));
        // ResetProject leaves an empty project, so the caller opens the saved file itself.
        ResetProject();
        return path;
    }
    void OpenByMenu(const QString& path) {
        platform().requesterAnswers.push_back(path);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    }
    static QString CountedTotal() {
        qint64 words = 0;
        for (const Notel& n : Project().notels)
            words += CountWords(n.content);
        return QStringLiteral("Wörter: ") + QString::number(words);
    }
    // Processes events until the status bar shows a total; every text it showed is kept.
    QString ArrivedTotal(QStringList* shown = nullptr) {
        // Polls the label for up to 60 seconds; each distinct non-empty text is recorded once in
        // shown.
        const bool arrived = QTest::qWaitFor(
            [&] {
                const QString text = WordTotalText();
                if (shown && !text.isEmpty() && !shown->contains(text))
                    shown->append(text);
                return !text.isEmpty();
            },
            60000);
        EXPECT_TRUE(arrived) << "no total arrived";
        return WordTotalText();
    }
};

TEST_F(BackgroundWordTotalTest, TheTotalArrivesAfterOpeningAndCountsAnEditMadeBeforeIt) {
    const QString path = SaveLargeProject("gross.nxl", 40, 5000);
    Gate gate;
    Hold(gate);
    OpenByMenu(path);
    ASSERT_EQ(Project().notels.size(), 40u);
    // While the count is held the label stays empty.
    EXPECT_EQ(WordTotalText(), QString()) << "no figure before the words are counted";

    // An edit while the count is held: its notel's count from the thread no longer fits.
    const int edited = Project().notels[7].id;
    NotelEditor* editor = Open(edited);
    ASSERT_NE(editor, nullptr);
    // The added text is six words.
    TypeAtEnd(editor, QStringLiteral(" und noch sechs neue Worte dazu"));
    CloseBox(edited);
    EXPECT_TRUE(ContentOf(edited).endsWith(QStringLiteral("dazu")));
    EXPECT_EQ(WordTotalText(), QString());

    gate.Release();
    EXPECT_EQ(ArrivedTotal(), CountedTotal());
    // 40 notels of 5001 words each make 200,040, plus the six edited in: 200,046.
    EXPECT_EQ(ProjectWordTotal(), 40 * 5001 + 6);

    // Once known, the total follows edits at once, as for any project.
    SelectNotelById(Project().notels[3].id);
    SetNotelContent(*CurrentNotel(), QStringLiteral("zwei Wörter"));
    // Now the label changes at once, with no background count.
    EXPECT_EQ(WordTotalText(), CountedTotal());
}

TEST_F(BackgroundWordTotalTest, TheCountOfAReplacedProjectIsDropped) {
    const QString first = SaveLargeProject("erstes.nxl", 30, 6000);
    const QString second = SaveLargeProject("zweites.nxl", 50, 4000);
    // In the held round the first project's count cannot finish before the second project opens;
    // in the other it may arrive at any point.
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the first count held until the second project is open"
                          : "the first count free to arrive at any time");
        Gate gate;
        if (held)
            Hold(gate);
        OpenByMenu(first);
        OpenByMenu(second);
        ASSERT_EQ(Project().notels.size(), 50u);
        gate.Release();
        QStringList shown;
        EXPECT_EQ(ArrivedTotal(&shown), CountedTotal());
        // Only the second project's total ever shows: 50 notels of 4001 words, 200,050.
        EXPECT_EQ(shown, QStringList{CountedTotal()}) << "only the open project's total shows";
        EXPECT_EQ(ProjectWordTotal(), 50 * 4001);
        // Removes the gate before the next round, which sets its own.
        SetWordCountGate({});
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    }
}

TEST_F(OptionsMeaningTest, EditorsStayInFrontOfTheMainWindowWhileTheOptionIsSet) {
    const int a = AddWithContent(QStringLiteral("A"), QString());
    const int b = AddWithContent(QStringLiteral("B"), QString());
    auto inFront = [](int id) {
        const QWindow* handle = FindEditorWindow(id)->windowHandle();
        // An editor is in front when its window's transient parent is the main window's.
        return handle && handle->transientParent() == App().mainWindow->windowHandle();
    };
    ASSERT_NE(Open(a), nullptr);
    EXPECT_FALSE(inFront(a));
    SetInDialog({"optionsEditorInFront"});
    EXPECT_TRUE(inFront(a)) << "an open editor follows the option";
    ASSERT_NE(Open(b), nullptr);
    EXPECT_TRUE(inFront(b)) << "and so does one opened afterwards";
    SetInDialog({"optionsEditorInFront"});
    // Turning the option off again releases both editors.
    EXPECT_FALSE(inFront(a));
    EXPECT_FALSE(inFront(b));
}

TEST_F(OptionsMeaningTest, EditorWindowsOpenWhereTheChosenMemoryPutsThem) {
    struct Case {
        const char* control;
        bool sameNotelKeeps;  // the moved editor's notel opens there again
        bool otherNotelTakes; // another notel's editor opens there too
    };
    const Case cases[] = {
        {"optionsPlaceAll", true, true},
        {"optionsPlaceEach", true, false},
        {"optionsPlaceNone", false, false},
    };
    // The place and size the first editor is moved to.
    const QRect moved(37, 41, 520, 380);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW)); // forgets each notel's place
        // Resets the remembered editor place and size before each case; the first editor's place
        // then serves as the standard to compare with.
        Prefs().editorX = Prefs().editorY = -1;
        Prefs().editorWidth = Prefs().editorHeight = 0;
        SetInDialog({c.control});
        const int a = AddWithContent(QStringLiteral("A"), QString());
        const int b = AddWithContent(QStringLiteral("B"), QString());

        NotelEditor* first = Open(a);
        ASSERT_NE(first, nullptr);
        const QRect standard(first->window->pos(), first->window->size());
        first->window->move(moved.topLeft());
        first->window->resize(moved.size());
        CloseBox(a);

        NotelEditor* again = Open(a);
        ASSERT_NE(again, nullptr);
        const QRect reopened(again->window->pos(), again->window->size());
        // All and Each reopen a's editor where it was moved; None uses the standard place.
        EXPECT_EQ(reopened, c.sameNotelKeeps ? moved : standard);
        CloseBox(a);

        NotelEditor* other = Open(b);
        ASSERT_NE(other, nullptr);
        const QRect otherPlace(other->window->pos(), other->window->size());
        // Only All gives b's editor the place a's editor was moved to.
        EXPECT_EQ(otherPlace, c.otherNotelTakes ? moved : standard);
        CloseBox(b);
    }
}

TEST_F(OptionsMeaningTest, APlaceOffEveryScreenKeepsItsSizeButOpensOnTheScreen) {
    Prefs().editorPlacement = EDITOR_PLACE_ALL;
    // A place far off any screen, with a size of 450 by 300.
    Prefs().editorX = -30000;
    Prefs().editorY = 30000;
    Prefs().editorWidth = 450;
    Prefs().editorHeight = 300;
    const int a = AddWithContent(QStringLiteral("A"), QString());
    NotelEditor* editor = Open(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->window->size(), QSize(450, 300));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is kept and the place moved, so the window's centre lies in the primary screen's
    // available area.
    EXPECT_TRUE(screen.contains(editor->window->geometry().center()));
}

TEST_F(OptionsMeaningTest, ClosingAnEditorSelectsTheConnectedNotelWhenAskedFor) {
    struct Case {
        bool option;
        bool connected;
        bool selectsNext;
    };
    const Case cases[] = {
        {true, true, true},
        {false, true, false},
        {true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " connected " << c.connected);
        ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
        // The option is clicked only when its present value differs from the case, since a click
        // toggles it.
        if (c.option != (Prefs().selectConnected != 0))
            SetInDialog({"optionsSelectConnected"});
        const int a = AddWithContent(QStringLiteral("A"), QStringLiteral("Anfang"));
        const int b = AddWithContent(QStringLiteral("B"), QStringLiteral("Weiter"));
        if (c.connected)
            SetConnection(a, b);
        Project().selectedNotelId = a;
        NotelEditor* editor = Open(a);
        ASSERT_NE(editor, nullptr);
        // An edit before closing; in the third case there is no connection, so the selection stays
        // on a even with the option set.
        TypeAtEnd(editor, QStringLiteral(" und mehr"));
        CloseBox(a);
        // The selection moves to b only when the option is on and a connects to b.
        EXPECT_EQ(Project().selectedNotelId, c.selectsNext ? b : a);
    }
}

} // namespace
