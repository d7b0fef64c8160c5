/*
 * Checks the notel dialog of the running window: opening it from the workspace pop-up or directly,
 * what it shows and where, how confirming, cancelling and closing change the project's notels, and
 * how its place is kept in the preferences. Each test queues the user's steps through InDialog
 * before the call that opens the dialog, because the dialog is modal and that call returns only
 * when it closes. The steps run once the dialog is shown, after checking that the main window is
 * disabled and the name field has focus. After it closes, tests read the notels back by id and
 * check that the main window is enabled and active again.
 */
#include "Func_Notels.h"
#include "NotelWindow.h"
#include "QuillmarkScroller.h"
#include "QuillmarkThemes.h"
#include "QuillmarkWorkspaceMouse.h"
#include "Scroller/Scroller.h"
#include "support/ModalWindow.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

namespace {

// The workspace view is taken from the application state in SetUp, so the mouse helpers always act
// on the widget that draws the notels.
class NotelDialogTest : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        // A missing workspace stops the test here, before any click is sent to a null widget.
        view_ = App().workspace;
        ASSERT_NE(view_, nullptr);
    }

    // Content stays empty and connection and state take their defaults. The redraw makes the new
    // notel part of what the view shows, so clicks on it hit it.
    int Add(int x, int y, const QString& title, const QString& desc, int type) {
        const int id = AddNotel(x, y, title, desc, type, 0, QString(), -1, -1);
        RedrawWorkspace();
        return id;
    }

    // Queues what the user does in the dialog, which opens next.
    void InDialog(std::function<void(QWidget*)> steps) {
        // The assertions run inside the shown dialog; the name field may get focus only after the
        // dialog appears, so it is polled for up to a second.
        WhenShown(window_, CurrentNotelDialog, [this, steps](QWidget* dialog) {
            EXPECT_FALSE(window_->isEnabled()) << "the main window waits while the dialog is open";
            EXPECT_TRUE(QTest::qWaitFor(
                [dialog] { return QApplication::focusWidget() == Name(dialog); }, 1000))
                << "focus in the name field";
            steps(dialog);
        });
    }

    // A right-click at the view point `p` and a click on the pop-up's item `number`.
    void PopupCommand(QPoint p, int number) {
        // Press and release are sent apart, so the pop-up opens on the release, as with a real
        // right-click.
        QTest::mousePress(view_, Qt::RightButton, {}, p);
        QTest::mouseRelease(view_, Qt::RightButton, {}, p);
        // The click first changes the selection: on a notel it selects that notel and the notel
        // pop-up opens, on empty space nothing is selected and the workspace pop-up opens.
        QMenu* menu = Project().selectedNotelId == -1 ? App().workspacePopup : App().notelPopup;
        ASSERT_TRUE(menu && menu->isVisible());
        QAction* action = Item(menu, number);
        ASSERT_NE(action, nullptr);
        Click(menu, action);
    }

    // The dialog's controls are found by object name, so renaming one breaks these helpers.
    static QLineEdit* Name(QWidget* d) { return Find<QLineEdit>(d, "notelName"); }
    static QComboBox* Type(QWidget* d) { return Find<QComboBox>(d, "notelType"); }
    static QTextEdit* Description(QWidget* d) { return Find<QTextEdit>(d, "notelDescription"); }
    static void Press(QWidget* d, const char* button) {
        QTest::mouseClick(Find<QPushButton>(d, button), Qt::LeftButton);
    }

    void ExpectMainWindowBack() {
        EXPECT_EQ(CurrentNotelDialog(), nullptr);
        EXPECT_TRUE(window_->isEnabled());
        // Activation comes back asynchronously after the modal dialog closes, so the test waits up
        // to two seconds for it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window_->isActiveWindow(); }, 2000));
    }

    QWidget* view_ = nullptr;
};

TEST_F(NotelDialogTest, ANewNotelIsMadeFromWhatTheUserTypesAndChooses) {
    const QStringList typeNames = {QStringLiteral("Kapitel"),    QStringLiteral("Szene"),
                                   QStringLiteral("Figur"),      QStringLiteral("Ort"),
                                   QStringLiteral("Gegenstand"), QStringLiteral("Handlungsstrang"),
                                   QStringLiteral("Zeitpunkt"),  QStringLiteral("Idee"),
                                   QStringLiteral("Notiz"),      QStringLiteral("Recherche")};
    bool seen = false;
    InDialog([&](QWidget* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Neuer Notel"));
        EXPECT_EQ(d->size(), QSize(367, 273));
        EXPECT_EQ(d->parentWidget(), window_);
        EXPECT_TRUE(d->isWindow());
        EXPECT_FALSE(d->windowFlags() &
                     (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "not sizable";
        QComboBox* type = Type(d);
        QStringList offered;
        for (int i = 0; i < type->count(); ++i) {
            offered << type->itemText(i);
            // Each item's data is its position in the list, so choosing item 3 stores type 3.
            EXPECT_EQ(type->itemData(i).toInt(), i) << "item number = slot number";
        }
        EXPECT_EQ(offered, typeNames);
        EXPECT_EQ(type->currentIndex(), 0);
        EXPECT_TRUE(Name(d)->text().isEmpty());
        EXPECT_TRUE(Description(d)->toPlainText().isEmpty());

        // The name uses typographic quotes, beyond Latin-1, to show that the text is stored
        // without conversion.
        TypeText(Name(d), QStringLiteral("Kapitel „Anfang“"));
        EXPECT_TRUE(ChooseEntry(type, 3));
        Description(d)->setFocus();
        QTest::keyClicks(Description(d), QStringLiteral("Erste Zeile"));
        // Return in the description only adds a line, so the dialog stays open until Okay is
        // pressed.
        QTest::keyClick(Description(d), Qt::Key_Return);
        QTest::keyClicks(Description(d), QStringLiteral("zweite"));
        EXPECT_TRUE(d->isVisible()) << "Enter in the description starts a new line";
        SaveScreenshot(QStringLiteral("notel-dialog-new.png"), d);
        Press(d, "notelOkay");
    });
    PopupCommand(At(240, 180), CMD_ADD_NOTEL);
    EXPECT_TRUE(seen);
    ExpectMainWindowBack();
    ASSERT_EQ(Project().notels.size(), 1u);
    const Notel& n = Project().notels.front();
    EXPECT_EQ(n.title, QStringLiteral("Kapitel „Anfang“"));
    // The line break typed with Return is stored as CR LF.
    EXPECT_EQ(n.desc, QStringLiteral("Erste Zeile\r\nzweite"));
    EXPECT_EQ(n.type, 3);
    EXPECT_EQ(n.state, 0);
    EXPECT_EQ(n.connect_id, -1);
    EXPECT_TRUE(n.content.isEmpty());
    // A new notel takes the view point where the pop-up was opened.
    EXPECT_EQ(QPoint(n.x, n.y), QPoint(240, 180));
}

// Checks each named control's geometry, visibility and shown text against the fixed layout; a
// control with no text of its own is expected to show an empty string.
TEST_F(NotelDialogTest, EveryControlStandsAtItsPlace) {
    InDialog([](QWidget* d) {
        struct Place {
            const char* name;
            QRect rect;
            QString text;
        };
        const Place places[] = {
            {"notelDetailsFrame", {10, 10, 345, 100}, QStringLiteral("Notel-Details")},
            {"notelNameLabel", {15, 30, 65, 20}, QStringLiteral("Name:")},
            {"notelName", {85, 25, 250, 25}, QString()},
            {"notelTypeLabel", {15, 65, 60, 20}, QStringLiteral("Typ")},
            {"notelType", {85, 65, 210, 20}, QString()},
            {"notelDescriptionFrame", {10, 115, 345, 110}, QStringLiteral("Beschreibung")},
            {"notelDescription", {25, 135, 320, 80}, QString()},
            {"notelOkay", {170, 235, 85, 30}, QStringLiteral("Okay")},
            {"notelCancel", {265, 235, 85, 30}, QStringLiteral("Cancel")},
        };
        for (const Place& place : places) {
            auto* control = Find<QWidget>(d, place.name);
            ASSERT_NE(control, nullptr) << place.name;
            EXPECT_EQ(control->geometry(), place.rect) << place.name;
            EXPECT_TRUE(control->isVisible()) << place.name;
            EXPECT_EQ(ShownText(control), place.text) << place.name;
        }
    });
    // Opening directly with id -1 shows the dialog for a new notel.
    OpenNotelDialog(0, 0, -1);
}

TEST_F(NotelDialogTest, EnterInTheNameFieldConfirmsTheEditOfAnExistingNotel) {
    // Texts are kept as they are: CR LF breaks, a no-break space, quotes beyond Latin-1.
    const QString desc = QStringLiteral("Erste\r\n\u00A0zweite „Zeile“\r\n");
    const int a = Add(100, 100, QStringLiteral("Alt"), desc, 2);
    InDialog([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Edit Notel"));
        EXPECT_EQ(Name(d)->text(), QStringLiteral("Alt"));
        // The two CR LF breaks and the trailing one give three lines in the editor.
        EXPECT_EQ(Description(d)->document()->blockCount(), 3) << "shown as three lines";
        EXPECT_EQ(Type(d)->currentIndex(), 2);
        SaveScreenshot(QStringLiteral("notel-dialog-edit.png"), d);
        QTest::keyClick(Name(d), Qt::Key_End);
        QTest::keyClicks(Name(d), QStringLiteral(" und neu"));
        // Return in the name field confirms the dialog like Okay.
        QTest::keyClick(Name(d), Qt::Key_Return);
    });
    PopupCommand(At(110, 110), CMD_PROPERTIES);
    ExpectMainWindowBack();
    EXPECT_EQ(Get(a).title, QStringLiteral("Alt und neu"));
    // The description goes back byte for byte, including the CR LF breaks, the no-break space and
    // the quotes.
    EXPECT_EQ(Get(a).desc, desc) << "the description goes back unchanged";
    EXPECT_EQ(Get(a).type, 2);
    // Only title, description and type are edited; the notel keeps its place and no second notel
    // is made.
    EXPECT_EQ(QPoint(Get(a).x, Get(a).y), QPoint(100, 100)) << "an edit does not move the notel";
    EXPECT_EQ(Project().notels.size(), 1u);
}

// Runs all four pairs of closing way and dialog kind: the Cancel button or the close box, each for
// a new notel (id -1) and for an edit of the existing notel.
TEST_F(NotelDialogTest, CancelAndTheCloseBoxLeaveTheStoreAsItWas) {
    const int a = Add(100, 100, QStringLiteral("Bleibt"), QStringLiteral("so"), 1);
    for (const bool closeBox : {false, true}) {
        for (const int id : {-1, a}) {
            SCOPED_TRACE(testing::Message() << "close box " << closeBox << ", id " << id);
            InDialog([closeBox](QWidget* d) {
                QTest::keyClicks(Name(d), QStringLiteral("anders"));
                Description(d)->setPlainText(QStringLiteral("auch anders"));
                EXPECT_TRUE(ChooseEntry(Type(d), 4));
                if (closeBox)
                    d->close();
                else
                    Press(d, "notelCancel");
            });
            // Opened at (300, 300), so a new notel made here by mistake would also show up in the
            // notel count.
            OpenNotelDialog(300, 300, id);
            ExpectMainWindowBack();
            ASSERT_EQ(Project().notels.size(), 1u);
            EXPECT_EQ(Get(a).title, QStringLiteral("Bleibt"));
            EXPECT_EQ(Get(a).desc, QStringLiteral("so"));
            EXPECT_EQ(Get(a).type, 1);
        }
    }
}

// Writes a theme with 17 types to show that the dialog offers only the first 16, and that a type
// it does not list is kept on Okay.
TEST_F(NotelDialogTest, SeventeenTypesOfferSixteenAndAnUnlistedTypeIsKeptUnlessOneIsChosen) {
    QByteArray theme = "[Theme]\r\n[Types]\r\n";
    // The type keys are numbered with two digits, Type_00 to Type_16, and the names are "Art 0" to
    // "Art 16".
    for (int i = 0; i < 17; ++i)
        theme +=
            QStringLiteral("Type_%1 = Art %2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(i).toUtf8();
    folder_.Write(QStringLiteral("Themes/Siebzehn.ini"), theme);
    Project().theme.name = QStringLiteral("Siebzehn");
    ASSERT_TRUE(LoadTheme());
    // The theme holds all 17 types, so the limit of 16 comes from the dialog, not from the theme.
    ASSERT_EQ(Project().theme.types[16].name, QStringLiteral("Art 16"));

    const int a = Add(100, 100, QStringLiteral("Slot 16"), QString(), 16);
    // Type -3 is in no theme slot, and type 16 is a slot beyond the 16 offered.
    const int b = Add(300, 100, QStringLiteral("Fremd"), QString(), -3);
    for (const int id : {a, b}) {
        InDialog([](QWidget* d) {
            EXPECT_EQ(Type(d)->count(), 16);
            EXPECT_EQ(Type(d)->itemText(15), QStringLiteral("Art 15"));
            // Both notels show no selection, and pressing Okay with no selection keeps their
            // stored type.
            EXPECT_EQ(Type(d)->currentIndex(), -1) << "an unlisted type shows no selection";
            Press(d, "notelOkay");
        });
        OpenNotelDialog(0, 0, id);
    }
    EXPECT_EQ(Get(a).type, 16);
    EXPECT_EQ(Get(b).type, -3);

    InDialog([](QWidget* d) {
        EXPECT_TRUE(ChooseEntry(Type(d), 15));
        Press(d, "notelOkay");
    });
    OpenNotelDialog(0, 0, a);
    // Choosing a listed entry replaces the unlisted type.
    EXPECT_EQ(Get(a).type, 15);
}

// The first dialog opens centred; after being moved and cancelled it reopens where it was left,
// and its place and size are written to the ini file at shutdown.
TEST_F(NotelDialogTest, TheDialogOpensCentredThenWhereItWasAndItsPlaceIsSavedAtQuit) {
    QRect first;
    InDialog([&first](QWidget* d) {
        first = d->frameGeometry();
        d->move(first.topLeft() + QPoint(-40, 25));
        Press(d, "notelCancel");
    });
    OpenNotelDialog(0, 0, -1);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Centred means within two pixels, measured as Manhattan distance, of the available screen
    // area's centre.
    EXPECT_LE((first.center() - screen.center()).manhattanLength(), 2) << "centred";
    const QPoint moved = first.topLeft() + QPoint(-40, 25);
    EXPECT_EQ(Prefs().notelWindowX, moved.x());
    EXPECT_EQ(Prefs().notelWindowY, moved.y());
    // Position and size are recorded even when the dialog is cancelled.
    EXPECT_EQ(Prefs().notelWindowWidth, 367);
    EXPECT_EQ(Prefs().notelWindowHeight, 273);

    InDialog([&moved](QWidget* d) {
        EXPECT_EQ(d->pos(), moved) << "opens where it was";
        Press(d, "notelOkay");
    });
    OpenNotelDialog(5, 5, -1);

    // The test platform throws TerminateCalled where shutdown ends the program, so the throw marks
    // that shutdown finished.
    EXPECT_THROW(ShutDown(), TerminateCalled);
    const QString ini = QString::fromLatin1(folder_.Read(QStringLiteral("quillmark.ini")));
    // The ini file is read as Latin-1 and must contain the NotelWindow section with CR LF line
    // ends and a space on each side of every '='.
    EXPECT_TRUE(ini.contains(QStringLiteral("[NotelWindow]\r\nx = %1\r\ny = %2\r\nwidth = 367\r\n"
                                            "height = 273\r\n")
                                 .arg(moved.x())
                                 .arg(moved.y())))
        << ini.toStdString();
}

// One negative coordinate is enough: with y at -4 the recorded place is ignored and the dialog is
// centred even though x is valid.
TEST_F(NotelDialogTest, ANegativeRecordedPlaceCentresTheDialog) {
    Prefs().notelWindowX = 50;
    Prefs().notelWindowY = -4;
    QPoint centre;
    InDialog([&centre](QWidget* d) {
        centre = d->frameGeometry().center();
        d->close();
    });
    OpenNotelDialog(0, 0, -1);
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((centre - screen.center()).manhattanLength(), 2);
}

TEST_F(NotelDialogTest, ANewNotelLandsUnderThePointerWithTheWorkspaceScrolled) {
    auto* scroller = static_cast<Scroller*>(view_);
    // Scrolls halfway to the right and fully down so that both offsets are above zero, as the
    // asserts check.
    scroller->SetHorizontalPosition(scroller->Bar(Qt::Horizontal)->maximum() / 2, true);
    scroller->SetVerticalPosition(scroller->Bar(Qt::Vertical)->maximum(), true);
    const QPoint offset = WorkspaceScrollPosition();
    ASSERT_GT(offset.x(), 0);
    ASSERT_GT(offset.y(), 0);
    const QPoint pointer(70, 90);
    InDialog([](QWidget* d) {
        QTest::keyClicks(Name(d), QStringLiteral("Hier"));
        // The pointer has moved on by the time the user confirms.
        QCursor::setPos(d->mapToGlobal(QPoint(5, 5)));
        Press(d, "notelOkay");
    });
    PopupCommand(pointer, CMD_ADD_NOTEL);
    ASSERT_EQ(Project().notels.size(), 1u);
    const Notel& n = Project().notels.front();
    // The notel lands at the pointer position at the time of the pop-up plus the scroll offset, so
    // it sits in workspace coordinates; moving the pointer later does not change it.
    EXPECT_EQ(QPoint(n.x, n.y), pointer + offset);
    // A point two pixels inside the notel's corner, in workspace coordinates, must find the new
    // notel.
    EXPECT_EQ(NotelAt(pointer.x() + offset.x() + 2, pointer.y() + offset.y() + 2), n.id)
        << "the new notel is under the pointer";
}

} // namespace
