// Every event type of the control event layer, produced by real Qt widgets and input.
#include "QuillmarkMainWindow.h"
#include "support/EventRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <memory>

namespace {

class EventTypesTest : public EventLayerFixture {
protected:
    QWidget window;
    void SetUp() override {
        EventLayerFixture::SetUp();
        // The pointer is parked far outside every window so that a pointer resting over a newly
        // shown window cannot add enter, leave or move events to a test. processEvents delivers
        // whatever this move caused before any test installs its handlers.
        QCursor::setPos(QPoint(5000, 5000)); // away from every window
        QCoreApplication::processEvents();
        // 400 by 300 leaves room for the controls the tests place, up to the spin box at x 300.
        window.resize(400, 300);
    }
};

// ---------------------------------------------------------------------------------------------
// Mouse

TEST_F(EventTypesTest, MouseButtonsAreReportedWithNumberPositionAndFlags) {
    // The window owns the control through its parent, so the control is deleted with the fixture's
    // window and needs no delete of its own.
    auto* control = new QWidget(&window);
    control->setGeometry(20, 20, 200, 200);
    ShowWindow(window);
    // Handlers are set only after the window is shown, so showing it adds nothing to the record.
    for (int type : {EVENT_BUTTONDOWN, EVENT_BUTTONUP, EVENT_DOUBLECLICK})
        SetEventHandler(control, type, Recorder());
    struct Case {
        Qt::MouseButton button;
        int number;
    };
    // Each case pairs a Qt button with the number the layer reports for it: left 0, middle 1,
    // right 2.
    for (const Case c : {Case{Qt::LeftButton, 0}, {Qt::MiddleButton, 1}, {Qt::RightButton, 2}}) {
        // Clearing per case keeps Types() down to this case's three events.
        seen.clear();
        // The point moves with the number, so each case checks a different position; the middle
        // button, for example, is pressed at (31, 41).
        const QPoint at(30 + c.number, 40 + c.number);
        QTest::mousePress(control, c.button, Qt::ControlModifier, at);
        QTest::mouseRelease(control, c.button, Qt::ControlModifier, at);
        QTest::mouseDClick(control, c.button, {}, at);
        ASSERT_EQ(Types(), (std::vector<int>{EVENT_BUTTONDOWN, EVENT_BUTTONUP, EVENT_DOUBLECLICK}))
            << c.number;
        for (const Seen& s : seen) {
            EXPECT_EQ(s.control, control);
            EXPECT_EQ(s.button, c.number);
            EXPECT_EQ(QPoint(s.x, s.y), at);
            EXPECT_EQ(s.data2, 0) << "client area";
            EXPECT_EQ(s.data1, -1);
            EXPECT_EQ(s.defaultWindow, control);
        }
        // Only the press is checked for the raw Qt event type and for wParam, which must carry
        // both the Control modifier flag and the flag of the button being held.
        EXPECT_EQ(seen[0].message, int(QEvent::MouseButtonPress));
        EXPECT_TRUE(seen[0].wParam & Qt::ControlModifier);
        EXPECT_TRUE(seen[0].wParam & c.button) << "the button is held";
    }
}

// A pointer move must produce a cursor request first and then the move itself.
TEST_F(EventTypesTest, APointerMoveAsksForTheCursorFirst) {
    auto* control = new QWidget(&window);
    control->setGeometry(20, 20, 200, 200);
    ShowWindow(window);
    SetEventHandler(control, EVENT_MOUSEMOVE, Recorder());
    SetEventHandler(control, EVENT_SETCURSOR, Recorder());
    QTest::mouseMove(control, QPoint(50, 60));
    // Only the last two recorded events are examined, so anything recorded before them does not
    // affect the test.
    ASSERT_GE(seen.size(), 2u);
    const Seen cursor = seen[seen.size() - 2];
    const Seen move = seen.back();
    EXPECT_EQ(cursor.type, EVENT_SETCURSOR);
    // lParam of the cursor request carries the Qt event type that caused it.
    EXPECT_EQ(cursor.lParam, intptr_t(QEvent::MouseMove));
    EXPECT_EQ(move.type, EVENT_MOUSEMOVE);
    EXPECT_EQ(QPoint(move.x, move.y), QPoint(50, 60));
    // A plain move reports button -1, since no button is involved.
    EXPECT_EQ(move.button, -1);
    EXPECT_EQ(move.data2, 0);
}

// The two controls are 50 pixels apart, so a move from one to the other must leave the first
// before it can enter the second.
TEST_F(EventTypesTest, ThePointerLeavesOneControlBeforeEnteringTheNext) {
    auto* a = new QWidget(&window);
    auto* b = new QWidget(&window);
    a->setGeometry(0, 0, 100, 100);
    b->setGeometry(150, 0, 100, 100);
    ShowWindow(window);
    for (QWidget* w : {a, b})
        for (int type : {EVENT_MOUSEENTER, EVENT_MOUSELEAVE})
            SetEventHandler(w, type, Recorder());

    // The first move only enters a; nothing is left yet, so exactly one event is expected.
    QTest::mouseMove(a, QPoint(10, 20));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EVENT_MOUSEENTER);
    EXPECT_EQ(seen[0].control, a);
    EXPECT_EQ(QPoint(seen[0].x, seen[0].y), QPoint(10, 20));
    // An enter event has no default window.
    EXPECT_EQ(seen[0].defaultWindow, nullptr);

    seen.clear();
    QTest::mouseMove(b, QPoint(30, 40));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, EVENT_MOUSELEAVE);
    EXPECT_EQ(seen[0].control, a);
    // A leave event carries no position and reports (-1, -1).
    EXPECT_EQ(QPoint(seen[0].x, seen[0].y), QPoint(-1, -1));
    EXPECT_EQ(seen[1].type, EVENT_MOUSEENTER);
    EXPECT_EQ(seen[1].control, b);
    EXPECT_EQ(QPoint(seen[1].x, seen[1].y), QPoint(30, 40));

    seen.clear();
    // (2000, 2000) from the window's origin lies far outside its 400 by 300 area. The platform
    // delivers the resulting events later, so processEvents is needed before the record is
    // checked.
    QCursor::setPos(window.mapToGlobal(QPoint(2000, 2000))); // off the program's windows
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EVENT_MOUSELEAVE);
    EXPECT_EQ(seen[0].control, b);
}

// ---------------------------------------------------------------------------------------------
// Window events

TEST_F(EventTypesTest, FocusMovesFromOneFieldToTheOther) {
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    second->move(0, 50);
    // Qt delivers focus events only inside the active window, so the window is activated rather
    // than just shown.
    ActivateWindow(window);
    // The first field receives focus before any handler is set, so only the move to the second
    // field is recorded.
    first->setFocus();
    for (QLineEdit* e : {first, second})
        for (int type : {EVENT_FOCUS, EVENT_LOSTFOCUS})
            SetEventHandler(e, type, Recorder(1, true));
    second->setFocus();
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_LOSTFOCUS, EVENT_FOCUS}));
    EXPECT_EQ(seen[0].control, first);
    EXPECT_EQ(seen[1].control, second);
}

TEST_F(EventTypesTest, MaximiseAndMinimiseAreReportedOthersAreNot) {
    ShowWindow(window);
    for (int type : {EVENT_MAXIMIZE, EVENT_MINIMIZE})
        SetEventHandler(&window, type, Recorder(1, true));
    // EVENT_UNHANDLED also catches state changes that are reported under no specific type.
    SetEventHandler(&window, EVENT_UNHANDLED, Recorder(1, true));
    window.showMaximized();
    window.showNormal();
    window.showMinimized();
    // Unhandled state changes are stored as minus their originalType. The 0 expected in the middle
    // therefore means the return to normal arrived as an unhandled event whose original type is 0.
    std::vector<int> states;
    for (const Seen& s : seen)
        if (s.message == int(QEvent::WindowStateChange))
            states.push_back(s.type == EVENT_UNHANDLED ? -s.originalType : s.type);
    EXPECT_EQ(states, (std::vector<int>{EVENT_MAXIMIZE, 0, EVENT_MINIMIZE}));
}

TEST_F(EventTypesTest, MoveSizeAndPaintOfAControl) {
    auto* control = new QWidget(&window);
    control->setGeometry(10, 10, 50, 50);
    ShowWindow(window);
    for (int type : {EVENT_MOVE, EVENT_SIZE, EVENT_MINMAXINFO, EVENT_PAINT, EVENT_ERASEBACKGROUND})
        SetEventHandler(control, type, Recorder(1, true));
    // The position is packed into lParam with x in the low 16 bits and y in the high bits: 7 + (9
    // << 16) is 589831.
    control->move(7, 9);
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_MOVE}));
    EXPECT_EQ(seen[0].lParam, 7 + (9 << 16));

    seen.clear();
    // A resize reports the size limits first and then the new size, packed in the same way: 30 +
    // (40 << 16) is 2621470.
    control->resize(30, 40);
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_MINMAXINFO, EVENT_SIZE}));
    EXPECT_EQ(seen[1].lParam, 30 + (40 << 16));
    EXPECT_EQ(seen[1].message, int(QEvent::Resize));

    seen.clear();
    // repaint paints at once rather than through the event queue, so both events are already
    // recorded when it returns. Erasing the background comes before the paint and carries its own
    // message constant.
    control->repaint();
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_ERASEBACKGROUND, EVENT_PAINT}));
    EXPECT_EQ(seen[0].message, EVENT_MESSAGE_ERASEBACKGROUND);
}

// A list widget is a scroll area, so the size it reports is that of its viewport and not of the
// widget with its frame.
TEST_F(EventTypesTest, AScrollAreaReportsTheSizeOfItsClientArea) {
    auto* list = new QListWidget(&window);
    list->setGeometry(0, 0, 200, 150);
    ShowWindow(window);
    SetEventHandler(list, EVENT_SIZE, Recorder(1, true));
    list->resize(180, 120);
    ASSERT_EQ(OfType(EVENT_SIZE).size(), 1u);
    // The expected value is read from the viewport rather than written as a number, because the
    // frame width depends on the style.
    const QSize client = list->viewport()->size();
    EXPECT_EQ(OfType(EVENT_SIZE)[0].lParam, client.width() + (client.height() << 16));
}

TEST_F(EventTypesTest, ContextMenuRequest) {
    auto* control = new QWidget(&window);
    control->setGeometry(10, 10, 100, 100);
    ShowWindow(window);
    SetEventHandler(control, EVENT_CONTEXTMENU, Recorder());
    // The position in the widget and the global position describe the same point, (5, 6) in the
    // control.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 6),
                              control->mapToGlobal(QPoint(5, 6)));
    // sendEvent delivers the request synchronously, so it is recorded when the call returns.
    QApplication::sendEvent(control, &request);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EVENT_CONTEXTMENU);
    // A context menu request counts as the right button, number 2, the same as in the mouse test.
    EXPECT_EQ(seen[0].button, 2);
    EXPECT_EQ(QPoint(seen[0].x, seen[0].y), QPoint(5, 6));
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(EventTypesTest, AKeyWithTextIsKeyDownCharacterAndKeyUp) {
    auto* edit = new QLineEdit(&window);
    ShowWindow(window);
    for (int type : {EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP})
        SetEventHandler(edit, type, Recorder(0, true));
    // Shift is pressed around A, so five events are expected: two key downs, one character and two
    // key ups.
    QTest::keyClick(edit, Qt::Key_A, Qt::ShiftModifier); // Shift down, A, Shift up
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_KEYDOWN, EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP,
                                         EVENT_KEYUP}));
    EXPECT_EQ(seen[0].wParam, Qt::Key_Shift);
    EXPECT_EQ(seen[1].wParam, Qt::Key_A);
    // lParam of the key down carries the modifiers held with the key.
    EXPECT_TRUE(seen[1].lParam & Qt::ShiftModifier);
    EXPECT_EQ(seen[2].wParam, 'a') << "the test keyboard types a small letter";
    EXPECT_EQ(seen[2].message, EVENT_MESSAGE_CHAR);
    EXPECT_EQ(seen[3].wParam, Qt::Key_A);
    EXPECT_EQ(edit->text(), QStringLiteral("a")) << "typed once although both asked for it";

    seen.clear();
    // The left arrow has no text, so it produces a key down and a key up but no character.
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(Types(), (std::vector<int>{EVENT_KEYDOWN, EVENT_KEYUP})) << "no character";
}

TEST_F(EventTypesTest, AKeyDownFilteredOutTypesNothing) {
    auto* edit = new QLineEdit(&window);
    ShowWindow(window);
    // Both handlers answer 0. The field stays empty while a character event is still recorded for
    // each of the three letters.
    SetEventHandler(edit, EVENT_KEYDOWN, Recorder(0));
    SetEventHandler(edit, EVENT_CHAR, Recorder(0));
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(OfType(EVENT_CHAR).size(), 3u) << "the characters are still reported";
}

// ---------------------------------------------------------------------------------------------
// Notifications of child controls

TEST_F(EventTypesTest, ButtonsAndLabelsReportClicks) {
    auto* button = new QPushButton(QStringLiteral("Suchen"), &window);
    auto* box = new QCheckBox(QStringLiteral("Inhalt"), &window);
    auto* label = new QLabel(QStringLiteral("Titel"), &window);
    box->move(0, 40);
    label->setGeometry(0, 80, 100, 20);
    ShowWindow(window);
    // The button is given command number 12, which comes back as data1 of its click; the check box
    // has none and reports 0.
    SetCommandNumber(button, 12);
    SetEventHandler(button, EVENT_BUTTONCLICK, Recorder(1, true));
    SetEventHandler(box, EVENT_BUTTONCLICK, Recorder(1, true));
    // The label has only an EVENT_ANY handler, yet its click is still recorded under the type
    // EVENT_BUTTONCLICK and so appears among the clicks.
    SetEventHandler(label, EVENT_ANY, Recorder(1, true));

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    const auto clicks = OfType(EVENT_BUTTONCLICK);
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].control, button);
    EXPECT_EQ(clicks[0].data1, 12);
    EXPECT_EQ(clicks[0].button, 0);
    EXPECT_EQ(clicks[0].message, EVENT_MESSAGE_NOTIFY);
    EXPECT_EQ(clicks[0].defaultWindow, &window) << "a notification reaches the parent";
    EXPECT_EQ(clicks[1].control, box);
    EXPECT_EQ(clicks[1].data1, 0);
    // The click still toggled the box, so reporting it did not stop the check box's own handling.
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(clicks[2].control, label);
}

TEST_F(EventTypesTest, TextChangesOfFieldsAndTextControls) {
    auto* line = new QLineEdit(&window);
    auto* text = new QTextEdit(&window);
    text->move(0, 40);
    ShowWindow(window);
    SetEventHandler(line, EVENT_TEXTCHANGE, Recorder());
    SetEventHandler(text, EVENT_TEXTCHANGE, Recorder());
    // Two letters in the line and one in the text control give three text changes. Only these
    // handlers are set, so seen[0] is the line's first change and seen[2] the text control's
    // change.
    QTest::keyClicks(line, QStringLiteral("ab"));
    QTest::keyClicks(text, QStringLiteral("c"));
    ASSERT_EQ(OfType(EVENT_TEXTCHANGE).size(), 3u);
    EXPECT_EQ(seen[0].control, line);
    EXPECT_EQ(seen[2].control, text);
}

TEST_F(EventTypesTest, ListAndComboBoxSelections) {
    auto* list = new QListWidget(&window);
    list->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
    list->setGeometry(0, 0, 150, 100);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
    combo->move(200, 0);
    ShowWindow(window);
    SetEventHandler(list, EVENT_SELECTIONCHANGED, Recorder());
    SetEventHandler(combo, EVENT_SELECTIONCHANGED, Recorder());

    // visualItemRect gives viewport coordinates, so the click is sent to the viewport at the
    // centre of the second item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].control, list);
    combo->setCurrentIndex(1); // only the user's choice is reported
    // Up moves the combo box from item 1 back to item 0, a choice made by key that must be
    // reported.
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].control, combo);
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(EventTypesTest, ScrollBarsSlidersAndSpinBoxesReportScrolling) {
    auto* bar = new QScrollBar(Qt::Vertical, &window);
    bar->setRange(0, 100);
    auto* text = new QTextEdit(&window);
    text->setGeometry(50, 0, 200, 100);
    // A hundred lines make sure the text control's vertical scroll bar has a range to move
    // through.
    text->setPlainText(QString(QStringLiteral("Zeile\n")).repeated(100));
    auto* spin = new QSpinBox(&window);
    spin->move(300, 0);
    ShowWindow(window);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* w :
         {static_cast<QWidget*>(bar), static_cast<QWidget*>(text), static_cast<QWidget*>(spin)})
        SetEventHandler(w, EVENT_SCROLL, Recorder());

    // Each of the three controls starts at 0 and moves by one step. data1 is therefore 1, the page
    // step and 1, and data2 tells the kinds apart: 1 for the single step, 3 for the page step and
    // 4 for the spin box arrow.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    text->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QTest::keyClick(spin, Qt::Key_Up);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].control, bar);
    EXPECT_EQ(seen[0].data1, 1);
    EXPECT_EQ(seen[0].data2, 1);
    EXPECT_EQ(seen[0].message, EVENT_MESSAGE_SCROLL);
    EXPECT_EQ(seen[1].control, text) << "a scroll area's own scroll bar";
    EXPECT_EQ(seen[1].data2, 3);
    EXPECT_EQ(seen[1].data1, text->verticalScrollBar()->pageStep());
    EXPECT_EQ(seen[2].control, spin);
    EXPECT_EQ(seen[2].data1, 1);
    EXPECT_EQ(seen[2].data2, 4);
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(EventTypesTest, MenuCommandsReachTheirWindowByNumber) {
    MainWindow main;
    QMenu* file = main.menuBar()->addMenu(QStringLiteral("Datei"));
    QAction* close = file->addAction(QStringLiteral("Schließen"));
    QAction* undo = file->addAction(QStringLiteral("Rückgängig"));
    QAction* tool = main.addToolBar(QStringLiteral("Werkzeuge"))->addAction(QStringLiteral("x"));
    // Each command number is attached to its action; CommandNumber reads it back, as the check on
    // undo shows.
    SetCommandNumber(close, 71);
    SetCommandNumber(undo, 72);
    SetCommandNumber(tool, 73);
    EXPECT_EQ(CommandNumber(undo), 72);
    ShowWindow(main);
    int got71 = 0;
    // The last argument limits a handler to one command number. This handler counts its calls, and
    // the comma expression returns data1 as the answer.
    SetEventHandler(
        &main, EVENT_COMMAND, [&](EventRecord& r) { return ++got71, r.data1; }, 71);
    SetEventHandler(&main, EVENT_COMMAND, Recorder(0), 72);
    SetEventHandler(&main, EVENT_COMMAND, Recorder(0), 73);

    // The client area is the central widget, below the menu bar and the toolbar.
    ASSERT_EQ(ClientWidget(&main), main.centralWidget());
    // The pointer is placed at (33, 44) in the central widget, and the command must report that
    // point relative to the client area.
    QCursor::setPos(main.centralWidget()->mapToGlobal(QPoint(33, 44)));
    undo->trigger();
    tool->trigger();
    // Neither command triggered here is 71, so the counting handler must not have run.
    EXPECT_EQ(got71, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, EVENT_COMMAND);
    EXPECT_EQ(seen[0].data1, 72);
    EXPECT_EQ(seen[0].control, &main);
    EXPECT_EQ(seen[0].button, 0);
    EXPECT_EQ(seen[0].message, EVENT_MESSAGE_COMMAND);
    EXPECT_EQ(QPoint(seen[0].x, seen[0].y), QPoint(33, 44)) << "the pointer in the client area";
    EXPECT_EQ(seen[1].data1, 73);
    // Close is number 71 and reaches only its own handler: the count rises to 1 and the record
    // stays at two.
    close->trigger();
    EXPECT_EQ(got71, 1);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(EventTypesTest, APopupMenusCommandsGoToTheWindowItIsShownOver) {
    QWidget editorA;
    QWidget editorB;
    // A single menu is shown over either editor, so the window that receives its command depends
    // on where it was last shown.
    QMenu popup; // built once, shown over either editor
    QAction* copy = popup.addAction(QStringLiteral("Kopieren"));
    SetCommandNumber(copy, 73);
    SetEventHandler(&editorA, EVENT_COMMAND, Recorder(), 73);
    SetEventHandler(&editorB, EVENT_COMMAND, Recorder(), 73);
    ShowWindow(editorA);
    ShowWindow(editorB);

    // SetCommandWindow sends the first trigger to editorA. PopupMenu over editorB then redirects
    // the second trigger to editorB.
    SetCommandWindow(&popup, &editorA);
    copy->trigger();
    PopupMenu(&popup, &editorB, editorB.mapToGlobal(QPoint(5, 5)));
    copy->trigger();
    // The popup shown by PopupMenu is hidden before the checks.
    popup.hide();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].control, &editorA);
    EXPECT_EQ(seen[1].control, &editorB);
}

TEST_F(EventTypesTest, AShortcutCarriesItsCommand) {
    MainWindow main;
    // The shortcut is a child of the main window, and CommandWindow is expected to return that
    // window.
    auto* compile = new QShortcut(QKeySequence(Qt::Key_F8), &main);
    SetCommandNumber(compile, 30);
    SetEventHandler(&main, EVENT_COMMAND, Recorder(), 30);
    // A window shortcut fires only while its window is active, so the window is activated before
    // F8 is pressed.
    ActivateWindow(main);
    QTest::keyClick(&main, Qt::Key_F8);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data1, 30);
    EXPECT_EQ(seen[0].control, &main);
    EXPECT_EQ(CommandWindow(compile), &main);
}

TEST_F(EventTypesTest, ACommandForAWindowWithoutTheLayerGoesNowhere) {
    // This window has no handlers, so the triggered command with number 5 is delivered to no one.
    QWidget plain;
    QAction action(&plain);
    plain.addAction(&action);
    SetCommandNumber(&action, 5);
    action.trigger();
    // A number of -1 reads back as -1.
    SetCommandNumber(&action, -1);
    EXPECT_EQ(CommandNumber(&action), -1);
    // Giving an action in this window a command number must not hook the window.
    EXPECT_FALSE(IsHooked(&plain));
}

// ---------------------------------------------------------------------------------------------
// Tabs

class TabsTest : public EventTypesTest {
protected:
    QTabWidget* tabs = nullptr;
    QTabBar* bar = nullptr;
    void SetUp() override {
        EventTypesTest::SetUp();
        tabs = new QTabWidget(&window);
        // The pages are created without a parent; addTab makes the tab widget their parent.
        for (const char* title : {"Allgemein", "Sprache", "Sicherung"})
            tabs->addTab(new QWidget, QString::fromLatin1(title));
        tabs->setGeometry(0, 0, 380, 250);
        ShowWindow(window);
        bar = tabs->tabBar();
    }
};

TEST_F(TabsTest, AClickedTabIsAnnouncedAndReported) {
    SetEventHandler(tabs, EVENT_SELECTIONCHANGING, Recorder());
    SetEventHandler(tabs, EVENT_SELECTIONCHANGED, Recorder());
    // The click on tab 2 comes from tab 0. Both events carry the target tab in data1 and 1 in
    // data2, the value given for input by mouse.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_SELECTIONCHANGING, EVENT_SELECTIONCHANGED}));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.control, tabs);
        EXPECT_EQ(s.data1, 2);
        EXPECT_EQ(s.data2, 1);
    }
    EXPECT_EQ(tabs->currentIndex(), 2);

    seen.clear();
    // A click on the tab that is already current is not announced at all.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_TRUE(seen.empty()) << "the current tab changes nothing";
}

TEST_F(TabsTest, KeysAnnounceTheTabTheyMoveTo) {
    SetEventHandler(tabs, EVENT_SELECTIONCHANGING, Recorder());
    SetEventHandler(tabs, EVENT_SELECTIONCHANGED, Recorder());
    struct Case {
        Qt::Key key;
        int from;
        int announced; // -1: none
    };
    // Left from the first tab and Right from the last one stay where they are, so neither is
    // announced. Home and End jump to the first and last tab.
    const Case cases[] = {{Qt::Key_Right, 0, 1}, {Qt::Key_Left, 1, 0},   {Qt::Key_Left, 0, -1},
                          {Qt::Key_End, 0, 2},   {Qt::Key_Right, 2, -1}, {Qt::Key_Home, 2, 0}};
    for (const Case& c : cases) {
        // The start tab is set before clearing, so any events from this programmatic change are
        // discarded.
        tabs->setCurrentIndex(c.from);
        seen.clear();
        QTest::keyClick(bar, c.key);
        const auto changing = OfType(EVENT_SELECTIONCHANGING);
        ASSERT_EQ(changing.size(), c.announced < 0 ? 0u : 1u) << c.key << " from " << c.from;
        if (c.announced >= 0) {
            EXPECT_EQ(changing[0].data1, c.announced);
            // A tab reached by key reports 2 in data2.
            EXPECT_EQ(changing[0].data2, 2);
        }
    }
    tabs->setCurrentIndex(0);
    seen.clear();
    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_EQ(OfType(EVENT_SELECTIONCHANGED).size(), 1u);
    EXPECT_EQ(OfType(EVENT_SELECTIONCHANGED)[0].data1, 1);
    EXPECT_EQ(OfType(EVENT_SELECTIONCHANGED)[0].data2, 2) << "no button down: the current tab";
}

TEST_F(TabsTest, AnsweringTwoRefusesTheChange) {
    // Answer 2 refuses the change. Neither the click on tab 1 nor the key may leave tab 0, yet
    // both attempts are announced.
    SetEventHandler(tabs, EVENT_SELECTIONCHANGING, Recorder(2));
    SetEventHandler(tabs, EVENT_SELECTIONCHANGED, Recorder());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(OfType(EVENT_SELECTIONCHANGED).empty());
    EXPECT_EQ(OfType(EVENT_SELECTIONCHANGING).size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Trees

class TreeTest : public EventTypesTest {
protected:
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* chapter = nullptr;
    QTreeWidgetItem* scene = nullptr;
    QTreeWidgetItem* notes = nullptr;

    // The number stored under Qt::UserRole is the value the tree events report in data1: chapter
    // 7, scene 8, notes 9.
    static QTreeWidgetItem* Item(QTreeWidgetItem* parent, const char* text, int value) {
        auto* item = new QTreeWidgetItem(parent, {QString::fromLatin1(text)});
        item->setData(0, Qt::UserRole, value);
        return item;
    }

    void SetUp() override {
        EventTypesTest::SetUp();
        tree = new QTreeWidget(&window);
        tree->setGeometry(0, 0, 380, 250);
        // Items under the invisible root are top-level items. Chapter has the child scene, so it
        // can be expanded.
        chapter = Item(tree->invisibleRootItem(), "Kapitel", 7);
        scene = Item(chapter, "Szene", 8);
        notes = Item(tree->invisibleRootItem(), "Notizen", 9);
        ShowWindow(window);
    }

    // The check box centre is computed the way a view item lays itself out. A style option for the
    // row asks for both a check indicator and text, and the style returns the indicator's
    // rectangle in viewport coordinates, ready for a click on the viewport.
    QPoint CheckBoxOf(QTreeWidgetItem* item) {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualItemRect(item);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text(0);
        option.widget = tree;
        return tree->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree)
            .center();
    }
};

TEST_F(TreeTest, ExpandAndCollapseAreReportedAndCanBeRefused) {
    SetEventHandler(tree, EVENT_TREEEXPAND, Recorder(1, true));
    tree->setCurrentItem(chapter);
    // Plus expands the chapter, reported with data2 2; Minus collapses it, reported with data2 1.
    QTest::keyClick(tree, Qt::Key_Plus);
    QTest::keyClick(tree, Qt::Key_Minus);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].data1, 7);
    EXPECT_EQ(seen[0].data2, 2);
    EXPECT_EQ(seen[1].data2, 1);
    EXPECT_EQ(seen[0].control, tree);

    // With answer 2 the expansion is refused and the chapter stays collapsed. Only the refused
    // request is recorded, so the record grows from two to three.
    SetEventHandler(tree, EVENT_TREEEXPAND, Recorder(2));
    QTest::keyClick(tree, Qt::Key_Plus);
    EXPECT_FALSE(chapter->isExpanded());
    EXPECT_EQ(seen.size(), 3u) << "undoing is not reported again";
}

TEST_F(TreeTest, SelectionIsAnnouncedReportedAndCanBeRefused) {
    // The chapter is made current before any handler is set, so only the click on notes is
    // recorded.
    tree->setCurrentItem(chapter);
    SetEventHandler(tree, EVENT_SELECTIONCHANGING, Recorder());
    SetEventHandler(tree, EVENT_SELECTIONCHANGED, Recorder());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(notes).center());
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_SELECTIONCHANGING, EVENT_SELECTIONCHANGED}));
    // data1 is the item's stored value, 9 for notes.
    EXPECT_EQ(seen[0].data1, 9);
    EXPECT_EQ(seen[0].data2, 1) << "by mouse";
    EXPECT_EQ(seen[1].data1, 9);

    seen.clear();
    SetEventHandler(tree, EVENT_SELECTIONCHANGING, Recorder(2));
    // The refused click on the chapter leaves notes current, and only the announcement is
    // recorded.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(chapter).center());
    EXPECT_EQ(tree->currentItem(), notes);
    EXPECT_EQ(Types(), (std::vector<int>{EVENT_SELECTIONCHANGING}));
}

TEST_F(TreeTest, CheckBoxesAreAnnouncedBeforeTheyChange) {
    // Giving both items a check state makes their check boxes appear, clear at first.
    for (QTreeWidgetItem* item : {chapter, notes})
        item->setCheckState(0, Qt::Unchecked);
    SetEventHandler(tree, EVENT_CHECKSTATE, Recorder());
    SetEventHandler(tree, EVENT_BUTTONDOWN, Recorder(1, true));

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxOf(notes));
    // The check state is announced before the button press that causes it.
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_CHECKSTATE, EVENT_BUTTONDOWN}));
    EXPECT_EQ(seen[0].data1, 9);
    EXPECT_EQ(seen[0].data2, 1) << "the box was clear";
    EXPECT_EQ(seen[0].defaultWindow, nullptr);
    EXPECT_EQ(notes->checkState(0), Qt::Checked);

    seen.clear();
    tree->setCurrentItem(chapter);
    // Space on the current item toggles its box in the same way as a click and is announced with
    // the chapter's value, 7.
    QTest::keyClick(tree, Qt::Key_Space);
    ASSERT_EQ(OfType(EVENT_CHECKSTATE).size(), 1u);
    EXPECT_EQ(OfType(EVENT_CHECKSTATE)[0].data1, 7);
    EXPECT_EQ(chapter->checkState(0), Qt::Checked);

    seen.clear();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(notes).bottomRight() - QPoint(5, 2));
    EXPECT_TRUE(OfType(EVENT_CHECKSTATE).empty()) << "beside the box";
}

TEST_F(TreeTest, ACheckStateAnswerOfTwoSuppressesThePress) {
    notes->setCheckState(0, Qt::Checked);
    // Answer 2 to the check state suppresses the press: no button down is recorded and the ticked
    // box stays ticked.
    SetEventHandler(tree, EVENT_CHECKSTATE, Recorder(2));
    SetEventHandler(tree, EVENT_BUTTONDOWN, Recorder(1, true));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxOf(notes));
    EXPECT_EQ(Types(), (std::vector<int>{EVENT_CHECKSTATE}));
    EXPECT_EQ(seen[0].data2, 2) << "the box was ticked";
    EXPECT_EQ(notes->checkState(0), Qt::Checked);
    // The handler still answers 2, so Space cannot untick the box either.
    tree->setCurrentItem(notes);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(notes->checkState(0), Qt::Checked);
    // The next ordinary click is not swallowed.
    SetEventHandler(tree, EVENT_CHECKSTATE, Recorder(1));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, CheckBoxOf(notes));
    EXPECT_EQ(notes->checkState(0), Qt::Unchecked);
}

TEST_F(TreeTest, LabelEditsAreReportedAndTwoRejectsTheNewLabel) {
    SetEventHandler(tree, EVENT_LABELEDIT, Recorder(1));
    // One edit opens the editor on notes, types the label and ends it with the given key. The
    // editor is then deleted, so the next findChild cannot return the closed one.
    auto edit = [&](const QString& label, Qt::Key key) {
        tree->editItem(notes, 0);
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        // ASSERT_NE only leaves the lambda; the test goes on after a failure here.
        ASSERT_NE(editor, nullptr);
        editor->setText(label);
        QTest::keyClick(editor, key);
        QCoreApplication::processEvents(); // the delegate commits through the event queue
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    };
    // Answer 1 accepts the edit. The edit reports a begin with the item's value and an end that
    // carries the new label.
    edit(QStringLiteral("Ideen"), Qt::Key_Return);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].data2, LABELEDIT_BEGIN);
    EXPECT_EQ(seen[0].data1, 9);
    EXPECT_EQ(seen[1].data2, LABELEDIT_END);
    EXPECT_EQ(seen[1].text, QStringLiteral("Ideen"));
    EXPECT_EQ(notes->text(0), QStringLiteral("Ideen"));

    // The wrapping handler records every label edit but answers 2 only at the end of an edit.
    const EventHandler record = Recorder();
    SetEventHandler(tree, EVENT_LABELEDIT, [&](EventRecord& r) {
        record(r);
        return r.data2 == LABELEDIT_END ? 2 : 1;
    });
    edit(QStringLiteral("Verworfen"), Qt::Key_Return);
    EXPECT_EQ(seen.back().text, QStringLiteral("Verworfen"));
    EXPECT_EQ(notes->text(0), QStringLiteral("Ideen")) << "2 at the end rejects";

    SetEventHandler(tree, EVENT_LABELEDIT, Recorder(0));
    // Escape cancels the edit. An end is still reported, and the label stays as it was.
    edit(QStringLiteral("Abgebrochen"), Qt::Key_Escape);
    EXPECT_EQ(seen.back().data2, LABELEDIT_END);
    EXPECT_EQ(seen.back().text, QString()) << "a cancelled edit has no label";
    EXPECT_EQ(notes->text(0), QStringLiteral("Ideen"));

    const size_t before = seen.size();
    // This handler records nothing, so an unchanged record shows that no end followed the refused
    // begin.
    SetEventHandler(tree, EVENT_LABELEDIT,
                    [&](EventRecord& r) { return r.data2 == LABELEDIT_BEGIN ? 2 : 1; });
    tree->editItem(notes, 0);
    EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr) << "2 at the beginning cancels";
    EXPECT_EQ(seen.size(), before);
}

// ---------------------------------------------------------------------------------------------
// List views (tables)

TEST_F(EventTypesTest, ListViewRowsReportSelectionAndChecks) {
    auto* table = new QTableWidget(3, 1, &window);
    table->setGeometry(0, 0, 300, 200);
    for (int row = 0; row < 3; ++row)
        table->setItem(row, 0, new QTableWidgetItem(QStringLiteral("Zeile %1").arg(row)));
    ShowWindow(window);
    SetEventHandler(table, EVENT_SELECTIONCHANGING, Recorder());
    SetEventHandler(table, EVENT_SELECTIONCHANGED, Recorder());
    SetEventHandler(table, EVENT_CHECKSTATE, Recorder());
    // A click lands at the centre of the row's single cell in viewport coordinates.
    auto click = [&](int row) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(row, 0)).center());
    };
    click(1);
    click(2);
    struct Expected {
        int type, row, selected;
    };
    // The second click first deselects row 1 and then selects row 2. Each change is announced and
    // reported with the row in data1 and 1 or 0 for selected.
    const Expected expected[] = {{EVENT_SELECTIONCHANGING, 1, 1}, {EVENT_SELECTIONCHANGED, 1, 1},
                                 {EVENT_SELECTIONCHANGING, 1, 0}, {EVENT_SELECTIONCHANGED, 1, 0},
                                 {EVENT_SELECTIONCHANGING, 2, 1}, {EVENT_SELECTIONCHANGED, 2, 1}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i].type) << i;
        EXPECT_EQ(seen[i].data1, expected[i].row) << i;
        EXPECT_EQ(seen[i].data2, expected[i].selected) << i;
        EXPECT_EQ(seen[i].control, table);
    }

    seen.clear();
    // A check state set by code is reported as well. data2 is the state before the change, 1 for
    // clear.
    table->item(0, 0)->setCheckState(Qt::Checked);
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_CHECKSTATE}));
    EXPECT_EQ(seen[0].data1, 0);
    EXPECT_EQ(seen[0].data2, 1) << "the state image before the change";

    // With both handlers answering 2, the box stays ticked and row 0 cannot be selected.
    SetEventHandler(table, EVENT_CHECKSTATE, Recorder(2));
    SetEventHandler(table, EVENT_SELECTIONCHANGING, Recorder(2));
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked) << "refused";
    click(0);
    EXPECT_FALSE(table->selectionModel()->isRowSelected(0, {})) << "refused";
}

// ---------------------------------------------------------------------------------------------
// Links and dropped files

TEST_F(EventTypesTest, ALinkClickGivesItsRangeAndText) {
    auto* text = new QTextEdit(&window);
    text->setGeometry(0, 0, 380, 200);
    // The plain text is "Vor Link nach". The link covers positions 4 to 8, which data1 and data2
    // must report.
    text->setHtml(QStringLiteral("Vor <a href=\"https://example.org\">Link</a> nach"));
    ShowWindow(window);
    auto pointAt = [&](int position) {
        QTextCursor c(text->document());
        c.setPosition(position);
        // The point is 2 pixels right of the centre of the cursor at the given position. At
        // position 5 it lands inside the link.
        return text->cursorRect(c).center() + QPoint(2, 0);
    };
    for (int answer : {1, 2}) {
        seen.clear();
        // The cursor is put back to position 0 before each click, so a moved cursor shows that the
        // text control handled the click.
        QTextCursor start(text->document());
        text->setTextCursor(start);
        SetEventHandler(text, EVENT_LINKCLICK, Recorder(answer));
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, pointAt(5));
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].control, text);
        EXPECT_EQ(seen[0].button, 0);
        EXPECT_EQ(seen[0].data1, 4);
        EXPECT_EQ(seen[0].data2, 8);
        EXPECT_EQ(seen[0].text, QStringLiteral("Link"));
        EXPECT_EQ(text->textCursor().position() != 0, answer != 2)
            << "2 keeps the text control from handling the click";
    }
    seen.clear();
    // The right click at position 6 is inside the link and reported as button 2. The left click at
    // position 1 lies before the link and reports nothing.
    QTest::mouseClick(text->viewport(), Qt::RightButton, {}, pointAt(6));
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, pointAt(1));
    ASSERT_EQ(seen.size(), 1u) << "outside the link nothing is reported";
    EXPECT_EQ(seen[0].button, 2);
}

TEST_F(EventTypesTest, DroppedFilesAreCountedAndListed) {
    auto* text = new QTextEdit(&window);
    text->setGeometry(0, 0, 380, 200);
    ShowWindow(window);
    QStringList files;
    // The handler keeps the dropped file list and lets a Recorder record the event and give the
    // answer.
    SetEventHandler(text, EVENT_FILESDROPPED, [&](EventRecord& r) {
        files = DroppedFiles(r);
        return Recorder()(r);
    });
    QMimeData data;
    // Only the two local files count. The web address is neither counted in data1 nor listed.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.nxl")),
                  QUrl(QStringLiteral("https://example.org")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b.nxl"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drag must be accepted on entering the viewport, where the text control takes its drops.
    QApplication::sendEvent(text->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The drop goes to the viewport as well and is delivered synchronously.
    QApplication::sendEvent(text->viewport(), &drop);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EVENT_FILESDROPPED);
    EXPECT_EQ(seen[0].data1, 2);
    EXPECT_EQ(seen[0].button, 0);
    EXPECT_EQ(files, (QStringList{QStringLiteral("/tmp/a.nxl"), QStringLiteral("/tmp/b.nxl")}));
    EXPECT_TRUE(text->toPlainText().isEmpty()) << "the file names are not dropped as text";
}

} // namespace
