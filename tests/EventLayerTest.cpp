// Registration, the dispatch rules, drag detection and clean-up of the control event layer.
#include "support/EventRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>
#include <climits>
#include <functional>
#include <memory>
#include <new>

namespace {

class EventLayerTest : public EventLayerFixture {};

// Registrations are kept as dynamic properties whose names begin with "EVENT_", so an empty list
// here means the layer left no trace on the widget.
QList<QByteArray> LayerProperties(const QWidget* w) {
    QList<QByteArray> names;
    for (const QByteArray& name : w->dynamicPropertyNames())
        if (name.startsWith("EVENT_"))
            names << name;
    return names;
}

// A free function is used so that the handler handed back by removal can be compared with this
// function's address.
int Answer0(EventRecord&) { return 0; }

// ---------------------------------------------------------------------------------------------
// Registration

TEST_F(EventLayerTest, TypesThatDoNotExistAreRefusedAndChangeNothing) {
    // Registration must fail with 0 for type numbers outside the layer's set, for a null control
    // and for an empty handler, and must leave no property and no hook on the control or its
    // parent.
    QWidget parent;
    auto* control = new QWidget(&parent);
    // Each bad type is tried both without and with an item number, so the item argument cannot
    // make an unknown type acceptable.
    for (int type : {-1, 25, 30, 38, INT_MIN, INT_MAX}) {
        EXPECT_EQ(SetEventHandler(control, type, Recorder()), 0) << type;
        EXPECT_EQ(SetEventHandler(control, type, Recorder(), 5), 0) << type;
    }
    EXPECT_EQ(SetEventHandler(nullptr, EVENT_BUTTONDOWN, Recorder()), 0);
    EXPECT_EQ(SetEventHandler(control, EVENT_BUTTONDOWN, EventHandler()), 0);
    EXPECT_TRUE(LayerProperties(control).isEmpty());
    EXPECT_FALSE(IsHooked(control));
    EXPECT_FALSE(IsHooked(&parent));
}

TEST_F(EventLayerTest, EveryExistingTypeRegistersUnderItsKey) {
    QWidget parent;
    auto* control = new QWidget(&parent);
    // Types 0 to 37 are walked, skipping 25 and 30 and the five types that need a particular
    // control class or an item number; a plain QWidget must accept every other type.
    for (int type = 0; type <= 37; ++type) {
        if (type == 25 || type == 30 || type == EVENT_BUTTONCLICK || type == EVENT_LINKCLICK ||
            type == EVENT_TREEEXPAND || type == EVENT_LABELEDIT || type == EVENT_COMMAND)
            continue;
        // The item number 99 is passed but must be ignored for these types: the key checked below
        // has no ":99" suffix.
        EXPECT_EQ(SetEventHandler(control, type, Recorder(), 99), 1) << type;
        const QByteArray key = QByteArray("EVENT_") + QByteArray::number(type);
        EXPECT_TRUE(control->property(key.constData()).isValid())
            << "item is ignored for type " << type;
    }
    EXPECT_TRUE(IsHooked(control));
    // Hooking a control also hooks its parent, because notifications about a child are delivered
    // to the parent.
    EXPECT_TRUE(IsHooked(&parent)) << "the parent receives its children's notifications";
    // Registration also turns on mouse tracking, so moves arrive without a button held.
    EXPECT_TRUE(control->hasMouseTracking());
}

// Each case builds its own parent and control, and the type is accepted (1) only when the control
// is of the class that type belongs to.
TEST_F(EventLayerTest, ClassBoundTypesAreRefusedOnOtherControls) {
    struct Case {
        const char* what;
        std::function<QWidget*(QWidget*)> make;
        int type;
        int expected;
    };
    const Case cases[] = {
        {"label click", [](QWidget* p) { return new QLabel(p); }, EVENT_BUTTONCLICK, 0},
        {"line edit click", [](QWidget* p) { return new QLineEdit(p); }, EVENT_BUTTONCLICK, 0},
        {"push button", [](QWidget* p) { return new QPushButton(p); }, EVENT_BUTTONCLICK, 1},
        {"check box", [](QWidget* p) { return new QCheckBox(p); }, EVENT_BUTTONCLICK, 1},
        {"line edit link", [](QWidget* p) { return new QLineEdit(p); }, EVENT_LINKCLICK, 0},
        {"text edit link", [](QWidget* p) { return new QTextEdit(p); }, EVENT_LINKCLICK, 1},
        {"list expand", [](QWidget* p) { return new QListWidget(p); }, EVENT_TREEEXPAND, 0},
        {"tree expand", [](QWidget* p) { return new QTreeWidget(p); }, EVENT_TREEEXPAND, 1},
        {"list label", [](QWidget* p) { return new QListWidget(p); }, EVENT_LABELEDIT, 0},
        {"tree label", [](QWidget* p) { return new QTreeWidget(p); }, EVENT_LABELEDIT, 1},
    };
    for (const Case& c : cases) {
        QWidget parent;
        QWidget* control = c.make(&parent);
        EXPECT_EQ(SetEventHandler(control, c.type, Recorder()), c.expected) << c.what;
        // A refused registration must neither hook the control nor its parent, so hooking happens
        // only after the class check passes.
        EXPECT_EQ(IsHooked(control), c.expected == 1) << c.what;
        EXPECT_EQ(IsHooked(&parent), c.expected == 1) << c.what;
        if (c.expected == 0) {
            EXPECT_TRUE(LayerProperties(control).isEmpty()) << c.what;
        }
    }
}

// Command handlers are keyed by item number, so several can live on one window side by side.
TEST_F(EventLayerTest, CommandsNeedANumberAndAreKeptApartByIt) {
    QWidget window;
    // Without an item number the item defaults to -1, which is refused just like the explicit
    // negative -7.
    EXPECT_EQ(SetEventHandler(&window, EVENT_COMMAND, Recorder()), 0) << "item -1";
    EXPECT_EQ(SetEventHandler(&window, EVENT_COMMAND, Recorder(), -7), 0);
    EXPECT_FALSE(IsHooked(&window));
    EXPECT_EQ(SetEventHandler(&window, EVENT_COMMAND, Recorder(71), 71), 1);
    EXPECT_EQ(SetEventHandler(&window, EVENT_COMMAND, Recorder(72), 72), 1);
    // The key takes the form "EVENT_" plus the type plus ":" plus the item, here "EVENT_36:71" for
    // item 71.
    EXPECT_TRUE(window.property("EVENT_36:71").isValid());
    EXPECT_TRUE(window.property("EVENT_36:72").isValid());
    // No plain "EVENT_36" key is created, so a command can only be found with its number.
    EXPECT_FALSE(window.property("EVENT_36").isValid());
}

TEST_F(EventLayerTest, ASecondRegistrationReplacesTheFirst) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    ShowWindow(window);
    int first = 0;
    // This first handler counts its calls, and since the next line replaces it, the count must
    // stay 0.
    SetEventHandler(button, EVENT_BUTTONDOWN, [&](EventRecord&) { return ++first; });
    SetEventHandler(button, EVENT_BUTTONDOWN, Recorder());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(first, 0);
    // Exactly one record means the press reached only the replacing handler, with no second entry
    // kept beside it.
    EXPECT_EQ(OfType(EVENT_BUTTONDOWN).size(), 1u);
}

TEST_F(EventLayerTest, RemovingReturnsTheHandlerAndLeavesTheControlHooked) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    ShowWindow(window);
    SetEventHandler(button, EVENT_BUTTONDOWN, &Answer0);
    SetEventHandler(&window, EVENT_COMMAND, Recorder(), 71);

    // Removal hands back the handler that was stored, so a caller can put it back later.
    EventHandler removed = RemoveEventHandler(button, EVENT_BUTTONDOWN);
    ASSERT_TRUE(removed);
    ASSERT_NE(removed.target<EventProc>(), nullptr);
    EXPECT_EQ(*removed.target<EventProc>(), &Answer0);
    // A second removal of the same type returns an empty handler, because nothing is stored any
    // more.
    EXPECT_FALSE(RemoveEventHandler(button, EVENT_BUTTONDOWN)) << "nothing left";
    // A command is removed only by its own number: 72 finds nothing while 71 succeeds.
    EXPECT_FALSE(RemoveEventHandler(&window, EVENT_COMMAND, 72));
    EXPECT_TRUE(RemoveEventHandler(&window, EVENT_COMMAND, 71));
    // Removing handlers does not unhook the control or the window; the hook stays until the widget
    // goes away.
    EXPECT_TRUE(IsHooked(button));
    EXPECT_TRUE(IsHooked(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    // With every handler removed, a click records nothing even though the hook is still in place.
    EXPECT_TRUE(seen.empty());
}

// An editable combo box takes its keys in its line edit, so key and context-menu handlers are
// stored there, while a non-editable one keeps them itself.
TEST_F(EventLayerTest, KeyHandlersOfAnEditableComboBoxGoToItsLineEdit) {
    QWidget window;
    auto* editable = new QComboBox(&window);
    editable->setEditable(true);
    auto* fixed = new QComboBox(&window);
    ShowWindow(window);
    QLineEdit* edit = editable->lineEdit();
    for (int type : {EVENT_CONTEXTMENU, EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP}) {
        // Recorder(0, true) runs default processing, which is why the typed "a" ends up in the
        // line edit below.
        ASSERT_EQ(SetEventHandler(editable, type, Recorder(0, true)), 1);
        ASSERT_EQ(SetEventHandler(fixed, type, Recorder()), 1);
        const QByteArray key = QByteArray("EVENT_") + QByteArray::number(type);
        EXPECT_TRUE(edit->property(key.constData()).isValid()) << type;
        EXPECT_FALSE(editable->property(key.constData()).isValid()) << type;
        EXPECT_TRUE(fixed->property(key.constData()).isValid()) << type;
    }
    QTest::keyClick(edit, Qt::Key_A);
    // One key click gives key down, char and key up, in that order, all reported with the line
    // edit as the control.
    ASSERT_EQ(Types(), (std::vector<int>{EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP}));
    for (const Seen& s : seen)
        EXPECT_EQ(s.control, edit);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));

    for (int type : {EVENT_CONTEXTMENU, EVENT_KEYDOWN, EVENT_CHAR, EVENT_KEYUP})
        EXPECT_TRUE(RemoveEventHandler(editable, type)) << "removal finds the line edit: " << type;
    // After removing all four handlers, two layer properties remain on the line edit: the hook and
    // the control number.
    EXPECT_TRUE(LayerProperties(edit).size() == 2) << "only the hook and number remain";
}

TEST_F(EventLayerTest, RegistrationSwitchesOnWhatTheTypeNeeds) {
    QWidget window;
    auto* files = new QTextEdit(&window);
    auto* tree = new QTreeWidget(&window);
    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("a")});
    auto* inner = new QWidget(&window);
    auto* deep = new QWidget(inner);

    // Registering for dropped files makes both the text edit and its viewport accept drops, since
    // drops land on the viewport.
    ASSERT_EQ(SetEventHandler(files, EVENT_FILESDROPPED, Recorder()), 1);
    EXPECT_TRUE(files->acceptDrops());
    EXPECT_TRUE(files->viewport()->acceptDrops());

    // Label editing switches on editing by clicking a selected item and marks the existing items
    // editable.
    ASSERT_EQ(SetEventHandler(tree, EVENT_LABELEDIT, Recorder()), 1);
    EXPECT_TRUE(tree->editTriggers() & QAbstractItemView::SelectedClicked);
    EXPECT_TRUE(item->flags() & Qt::ItemIsEditable);
    auto* later = new QTreeWidgetItem(item, {QStringLiteral("b")});
    // An item added after registration must be editable too, so the flag is not set only once at
    // registration time.
    EXPECT_TRUE(later->flags() & Qt::ItemIsEditable) << "items added later are editable too";

    // A drop handler hooks the control and every ancestor up to the top-level window.
    ASSERT_EQ(SetEventHandler(deep, EVENT_DROP, Recorder()), 1);
    EXPECT_TRUE(IsHooked(deep));
    EXPECT_TRUE(IsHooked(inner));
    EXPECT_TRUE(IsHooked(&window)) << "a drop target's top-level window is hooked";
}

// ---------------------------------------------------------------------------------------------
// Dispatch rules

TEST_F(EventLayerTest, AnswersDecideWhetherTheButtonHandlesItsPress) {
    // Each case records whether a handler exists, its answer, whether it runs default processing,
    // and whether the button is expected to end up pressed.
    struct Case {
        const char* what;
        bool handler;
        int answer;
        bool withDefault;
        bool buttonDown;
    };
    const Case cases[] = {
        {"no handler: the button's own handling", false, 0, false, true},
        {"0 without default processing", true, 0, false, false},
        {"1 without default processing", true, 1, false, false},
        {"2 without default processing", true, 2, false, false},
        {"0 after default processing", true, 0, true, true},
        {"2 after default processing", true, 2, true, true},
    };
    // A handler that answers 0, 1 or 2 without default processing keeps the press from the button;
    // after default processing the button goes down whatever the answer was.
    for (const Case& c : cases) {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        ShowWindow(window);
        // When a case wants no press handler, a key handler is registered instead, so the button
        // is still hooked and the layer's mere presence is what gets tested.
        SetEventHandler(button, c.handler ? EVENT_BUTTONDOWN : EVENT_KEYDOWN,
                        Recorder(c.answer, c.withDefault));
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(button->isDown(), c.buttonDown) << c.what;
        // The release is sent so that no button stays held down into the next case.
        QTest::mouseRelease(button, Qt::LeftButton);
    }
}

TEST_F(EventLayerTest, AFilteredPressStaysWithTheControlAndAnIgnoredOneGoesToTheParent) {
    // A plain widget ignores presses, so Qt hands them on to its parent.
    struct Case {
        const char* what;
        bool childHandler;
        bool withDefault;
        bool parentSeesIt;
    };
    const Case cases[] = {
        {"child without handler", false, false, true},
        {"child handler without default processing", true, false, false},
        {"child handler with default processing", true, true, true},
    };
    for (const Case& c : cases) {
        // The shared record list is cleared per case, so only this case's presses are counted.
        seen.clear();
        QWidget window;
        auto* child = new QWidget(&window);
        child->setGeometry(10, 10, 50, 50);
        ShowWindow(window);
        // The window records presses so that it is seen when a press is handed on from the child.
        SetEventHandler(&window, EVENT_BUTTONDOWN, Recorder());
        SetEventHandler(child, c.childHandler ? EVENT_BUTTONDOWN : EVENT_KEYDOWN,
                        Recorder(1, c.withDefault));
        // The press at (5, 6) is in the child's own coordinates, inside its 50 by 50 area.
        QTest::mousePress(child, Qt::LeftButton, {}, QPoint(5, 6));
        bool parentSaw = false;
        for (const Seen& s : OfType(EVENT_BUTTONDOWN))
            parentSaw = parentSaw || s.control == &window;
        // Only a press filtered without default processing stays with the child; otherwise the
        // plain widget ignores it and the window sees it.
        EXPECT_EQ(parentSaw, c.parentSeesIt) << c.what;
        QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(5, 6));
    }
}

// When a catch-all handler exists it gets every event in place of the specific handlers, except
// the unhandled path, which still goes to its own handler.
TEST_F(EventLayerTest, TheCatchAllHandlerTakesEveryEventButUnhandled) {
    QWidget window;
    window.resize(100, 100);
    QWidget* control = &window; // commands reach the top-level window
    ShowWindow(window);
    int specific = 0;
    for (int type : {EVENT_BUTTONDOWN, EVENT_KEYDOWN, EVENT_PAINT})
        SetEventHandler(control, type, [&](EventRecord&) { return ++specific; });
    SetEventHandler(
        control, EVENT_COMMAND, [&](EventRecord&) { return ++specific; }, 71);
    SetEventHandler(control, EVENT_ANY, Recorder(1, true));
    int unhandled = 0;
    // The unhandled handler runs default processing itself and answers 1 only when that processing
    // reports a result.
    SetEventHandler(control, EVENT_UNHANDLED, [&](EventRecord& r) {
        ++unhandled;
        EXPECT_EQ(r.type, EVENT_UNHANDLED);
        return CallDefaultProcessing(r) ? 1 : 0;
    });
    QAction command(QStringLiteral("Bearbeiten"), control);
    control->addAction(&command);
    // Giving the action number 71 makes triggering it dispatch a command with item 71 to the
    // window.
    SetCommandNumber(&command, 71);

    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::keyClick(control, Qt::Key_F5);
    control->repaint();
    command.trigger();
    QWheelEvent wheel(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control, &wheel);

    EXPECT_EQ(specific, 0) << "the catch-all is used instead of the specific handlers";
    const std::vector<int> types = Types();
    // Key up, set cursor and erase background have no specific handler, yet must still reach the
    // catch-all.
    for (int type : {EVENT_BUTTONDOWN, EVENT_KEYDOWN, EVENT_KEYUP, EVENT_PAINT, EVENT_COMMAND,
                     EVENT_SETCURSOR, EVENT_ERASEBACKGROUND})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
    // The catch-all never sees EVENT_UNHANDLED, so the two paths stay apart.
    EXPECT_EQ(std::find(types.begin(), types.end(), EVENT_UNHANDLED), types.end());
    EXPECT_GE(unhandled, 1) << "the wheel is not decoded and goes the unhandled path";
}

// A press with no press handler goes to the unhandled handler, which is told the type the press
// would have had.
TEST_F(EventLayerTest, UnhandledCarriesTheOriginalTypeAndItsAnswerStands) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    ShowWindow(window);
    SetEventHandler(button, EVENT_KEYDOWN, Recorder());
    SetEventHandler(button, EVENT_UNHANDLED, Recorder(0));

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 5));
    ASSERT_FALSE(OfType(EVENT_UNHANDLED).empty());
    // The last unhandled record is taken because a press can lead to more than one unhandled
    // record.
    const Seen press = OfType(EVENT_UNHANDLED).back();
    EXPECT_EQ(press.originalType, EVENT_BUTTONDOWN);
    EXPECT_EQ(press.control, button);
    // The message field carries the Qt event type of the press.
    EXPECT_EQ(press.message, int(QEvent::MouseButtonPress));
    // The unhandled handler's answer of 0 without default processing keeps the press from the
    // button, just as a press handler's answer would.
    EXPECT_FALSE(button->isDown()) << "its answer without default processing filters the press";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(4, 5));

    seen.clear();
    QWheelEvent wheel(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(button, &wheel);
    ASSERT_EQ(seen.size(), 1u);
    // The wheel is not decoded, so its unhandled record has original type 0.
    EXPECT_EQ(seen[0].originalType, 0) << "a message the layer does not decode";

    RemoveEventHandler(button, EVENT_UNHANDLED);
    QTest::mousePress(button, Qt::LeftButton);
    // Once the unhandled handler is removed, the press falls through to the button's own handling.
    EXPECT_TRUE(button->isDown()) << "without any handler the button handles its press";
}

// The click is a notification sent to the parent, so its unhandled record goes to the window and
// not to the button.
TEST_F(EventLayerTest, UnhandledOfAChildsNotificationGoesToTheWindow) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    ShowWindow(window);
    SetEventHandler(button, EVENT_KEYDOWN, Recorder());
    SetEventHandler(&window, EVENT_UNHANDLED, Recorder());
    QTest::mouseClick(button, Qt::LeftButton);
    bool clickOffered = false;
    for (const Seen& s : OfType(EVENT_UNHANDLED))
        if (s.originalType == EVENT_BUTTONCLICK) {
            clickOffered = true;
            EXPECT_EQ(s.control, &window);
        }
    EXPECT_TRUE(clickOffered);
}

TEST_F(EventLayerTest, ACloseRequestWithoutDefaultProcessingLeavesTheWindowOpen) {
    for (bool withDefault : {false, true}) {
        QWidget window;
        ShowWindow(window);
        SetEventHandler(&window, EVENT_CLOSE, Recorder(0, withDefault));
        // close() returns true only when default processing ran; answering without it keeps the
        // window open and visible.
        EXPECT_EQ(window.close(), withDefault);
        EXPECT_EQ(window.isVisible(), !withDefault);
    }
}

TEST_F(EventLayerTest, DefaultProcessingRunsOncePerCallAndReportsItsResult) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    ShowWindow(window);
    std::vector<intptr_t> results;
    // The handler records the done flag, the result of two default calls, and the flag again.
    SetEventHandler(edit, EVENT_KEYDOWN, [&](EventRecord& r) {
        results.push_back(r.defaultDone);
        results.push_back(CallDefaultProcessing(r));
        results.push_back(CallDefaultProcessing(r));
        results.push_back(r.defaultDone);
        return 0;
    });
    QTest::keyClick(edit, Qt::Key_X);
    // The flag starts at 0, each call reports 1, and afterwards the flag is 1, so a flag already
    // set does not stop a second run.
    EXPECT_EQ(results, (std::vector<intptr_t>{0, 1, 1, 1}));
    // Each call runs the line edit's own key handling, so one key press types "x" twice.
    EXPECT_EQ(edit->text(), QStringLiteral("xx")) << "two calls, two runs";

    EventRecord empty;
    // A null pointer and an empty record both give 0, and the empty record's flag stays 0.
    EXPECT_EQ(CallDefaultProcessing(nullptr), 0);
    EXPECT_EQ(CallDefaultProcessing(empty), 0);
    EXPECT_EQ(empty.defaultDone, 0);
}

TEST_F(EventLayerTest, NestedDispatchesEachHaveTheirOwnRecord) {
    QWidget window;
    auto* outer = new QWidget(&window);
    auto* inner = new QPushButton(QStringLiteral("inner"), &window);
    outer->setGeometry(0, 0, 50, 50);
    inner->setGeometry(60, 0, 50, 50);
    ShowWindow(window);
    EventRecord before;
    EventRecord after;
    // The handler copies the record before and after a nested right click, which dispatches its
    // own press while this key event is still being handled.
    SetEventHandler(outer, EVENT_KEYDOWN, [&](EventRecord& r) {
        before = r;
        QTest::mouseClick(inner, Qt::RightButton, {}, QPoint(7, 8)); // nested messages
        after = r;
        return 0;
    });
    SetEventHandler(inner, EVENT_BUTTONDOWN, Recorder());
    QTest::keyClick(outer, Qt::Key_B);
    ASSERT_EQ(OfType(EVENT_BUTTONDOWN).size(), 1u);
    EXPECT_EQ(OfType(EVENT_BUTTONDOWN)[0].control, inner);
    // A right button press is reported as button 2.
    EXPECT_EQ(OfType(EVENT_BUTTONDOWN)[0].button, 2);
    EXPECT_EQ(after.control, outer);
    EXPECT_EQ(after.type, EVENT_KEYDOWN);
    EXPECT_EQ(after.button, before.button);
    EXPECT_EQ(after.x, before.x);
    // After the nested press, the outer record still holds its own control, type and fields,
    // including data1 of -1 from the key event.
    EXPECT_EQ(after.data1, -1);
}

TEST_F(EventLayerTest, PositionsAboveTypeSixAreThePointersInClientCoordinates) {
    QWidget window;
    window.resize(300, 300);
    auto* plain = new QWidget(&window);
    plain->setGeometry(20, 30, 100, 100);
    auto* text = new QTextEdit(&window);
    text->setGeometry(150, 30, 120, 120);
    ShowWindow(window);
    SetEventHandler(plain, EVENT_KEYDOWN, Recorder());
    SetEventHandler(text, EVENT_KEYDOWN, Recorder());
    // The cursor is parked at a point outside both controls, so key events report the cursor
    // position mapped into each control.
    const QPoint global = window.mapToGlobal(QPoint(200, 100));
    QCursor::setPos(global);
    QTest::keyClick(plain, Qt::Key_F2);
    QTest::keyClick(text, Qt::Key_F2);
    ASSERT_EQ(OfType(EVENT_KEYDOWN).size(), 2u);
    const QPoint inPlain = plain->mapFromGlobal(global);
    // For the text edit the point is mapped into its viewport, because that is its client area.
    const QPoint inText = text->viewport()->mapFromGlobal(global);
    EXPECT_EQ(OfType(EVENT_KEYDOWN)[0].x, inPlain.x());
    EXPECT_EQ(OfType(EVENT_KEYDOWN)[0].y, inPlain.y());
    EXPECT_EQ(OfType(EVENT_KEYDOWN)[1].x, inText.x()) << "a text field's client area: its viewport";
    EXPECT_EQ(OfType(EVENT_KEYDOWN)[1].y, inText.y());
}

TEST_F(EventLayerTest, AScrollAreasViewportIsItsClientAreaAndItsBarsTheNonClientArea) {
    QWidget window;
    auto* text = new QTextEdit(&window);
    text->setGeometry(0, 0, 200, 120);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShowWindow(window);
    // Recorder(1, true) lets the text edit process the presses itself as well, so the releases
    // pair up normally.
    SetEventHandler(text, EVENT_BUTTONDOWN, Recorder(1, true));
    // The press goes to the viewport but is reported for the text edit itself, at the
    // viewport-local point (12, 13).
    QTest::mousePress(text->viewport(), Qt::LeftButton, {}, QPoint(12, 13));
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, {}, QPoint(12, 13));
    QScrollBar* bar = text->verticalScrollBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(3, 4));
    ASSERT_EQ(OfType(EVENT_BUTTONDOWN).size(), 2u);
    const Seen client = OfType(EVENT_BUTTONDOWN)[0];
    const Seen frame = OfType(EVENT_BUTTONDOWN)[1];
    EXPECT_EQ(client.control, text);
    EXPECT_EQ(QPoint(client.x, client.y), QPoint(12, 13));
    // data2 tells the client area (0) apart from the scroll-bar frame (1).
    EXPECT_EQ(client.data2, 0);
    EXPECT_EQ(frame.control, text);
    EXPECT_EQ(frame.data2, 1);
    // A press on the scroll bar is reported in screen coordinates, not in the control's
    // coordinates.
    EXPECT_EQ(QPoint(frame.x, frame.y), bar->mapToGlobal(QPoint(3, 4))) << "screen coordinates";
}

// ---------------------------------------------------------------------------------------------
// Drag detection

class DragTest : public EventLayerFixture {
protected:
    // Every drag test starts with a shown 300 by 300 window whose 250 by 250 source control has
    // drag-start, move and button-up handlers.
    QWidget window;
    QWidget* source = nullptr;
    void SetUp() override {
        EventLayerFixture::SetUp();
        window.resize(300, 300);
        source = new QWidget(&window);
        source->setGeometry(0, 0, 250, 250);
        ShowWindow(window);
        for (int type : {EVENT_DRAGSTART, EVENT_MOUSEMOVE, EVENT_BUTTONUP})
            SetEventHandler(source, type, Recorder());
    }
};

// After a left press at (100, 100), moves that stay in the square from 85 to 114 on both axes do
// not start a drag: 114 and 85 stay inside, 115 and 84 leave it.
TEST_F(DragTest, TheSquareHoldsItsLowEdgesAndNotItsHighEdges) {
    struct Case {
        QPoint to;
        bool starts;
    };
    const Case cases[] = {{{114, 85}, false}, {{85, 100}, false}, {{115, 100}, true},
                          {{100, 115}, true}, {{84, 100}, true},  {{100, 84}, true}};
    for (const Case& c : cases) {
        seen.clear();
        QTest::mousePress(source, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(source, c.to);
        const auto starts = OfType(EVENT_DRAGSTART);
        EXPECT_EQ(starts.size(), c.starts ? 1u : 0u) << c.to.x() << "," << c.to.y();
        if (c.starts && starts.size() == 1) {
            EXPECT_EQ(QPoint(starts[0].x, starts[0].y), c.to);
            // The drag-start record reports the position of the move that left the square, with
            // button 0 and no default window.
            EXPECT_EQ(starts[0].button, 0);
            EXPECT_EQ(starts[0].defaultWindow, nullptr);
        }
        // While a drag is armed, moves are not also reported as mouse moves, including the one
        // that starts the drag.
        EXPECT_TRUE(OfType(EVENT_MOUSEMOVE).empty()) << "no move events while armed";
        QTest::mouseRelease(source, Qt::LeftButton, {}, c.to);
    }
}

// The first move leaves the square and starts the drag, and the second is an ordinary move again,
// so only one start is ever reported.
TEST_F(DragTest, ADragStartsOnceAndMovesAreReportedAgainAfterIt) {
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(source, QPoint(130, 100));
    QTest::mouseMove(source, QPoint(160, 100));
    EXPECT_EQ(OfType(EVENT_DRAGSTART).size(), 1u);
    EXPECT_EQ(OfType(EVENT_MOUSEMOVE).size(), 1u);
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(160, 100));
}

TEST_F(DragTest, AMissedReleaseIsReportedAtTheNextMove) {
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(100, 100));
    // The release went to another window; the next move arrives with no button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 90), source->mapToGlobal(QPointF(120, 90)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A move with no button held while armed is taken as a release missed elsewhere: a button-up
    // with button 0 at the move's position, and no drag start.
    QApplication::sendEvent(source, &move);
    ASSERT_EQ(OfType(EVENT_BUTTONUP).size(), 1u);
    EXPECT_EQ(OfType(EVENT_BUTTONUP)[0].button, 0);
    EXPECT_EQ(QPoint(OfType(EVENT_BUTTONUP)[0].x, OfType(EVENT_BUTTONUP)[0].y), QPoint(120, 90));
    EXPECT_TRUE(OfType(EVENT_DRAGSTART).empty());
    // The same move sent again finds the drag disarmed and is reported as an ordinary move.
    QApplication::sendEvent(source, &move);
    EXPECT_EQ(OfType(EVENT_MOUSEMOVE).size(), 1u) << "disarmed: an ordinary move";
}

TEST_F(DragTest, OnlyALeftPressOnAControlWithADragHandlerArms) {
    auto* other = new QWidget(&window);
    other->setGeometry(0, 250, 50, 50);
    other->show();
    // This control has only a move handler, so a left press on it does not arm a drag and its move
    // is reported normally.
    SetEventHandler(other, EVENT_MOUSEMOVE, Recorder());
    QTest::mousePress(other, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(other, QPoint(40, 40));
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(40, 40));
    // A right press on the drag source does not arm either, so both moves end up as mouse-move
    // records.
    QTest::mousePress(source, Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(source, QPoint(140, 140));
    QTest::mouseRelease(source, Qt::RightButton, {}, QPoint(140, 140));
    EXPECT_TRUE(OfType(EVENT_DRAGSTART).empty());
    EXPECT_EQ(OfType(EVENT_MOUSEMOVE).size(), 2u);
}

TEST_F(DragTest, ADropReportsTheLastDragSource) {
    auto* target = new QListWidget(&window);
    // The list accepts drops only, and its own first item supplies the dragged data.
    target->setDragDropMode(QAbstractItemView::DropOnly);
    target->setGeometry(0, 250, 100, 50);
    target->show();
    SetEventHandler(target, EVENT_DROP, Recorder());
    target->addItem(QStringLiteral("Notel"));
    // Qt delivers a drop to the widget that accepted the drag's entry.
    std::unique_ptr<QMimeData> data(target->model()->mimeData({target->model()->index(0, 0)}));
    // Each drop sends an accepted drag entry and then the drop to the viewport, where the list
    // takes drops.
    auto drop = [&] {
        QDragEnterEvent enter(QPoint(5, 6), Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 6), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target->viewport(), &event);
    };
    drop();
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(source, QPoint(150, 100));
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(150, 100));
    drop();
    const auto drops = OfType(EVENT_DROP);
    ASSERT_EQ(drops.size(), 2u);
    // data1 carries the control number of the last drag source, 0 while no drag has started yet.
    EXPECT_EQ(drops[0].data1, 0) << "no drag yet";
    EXPECT_EQ(drops[1].data1, ControlNumber(source));
    // The number maps back to the source, and the drop is reported for the list at (5, 6) with
    // button 0 and no default window.
    EXPECT_EQ(ControlFromNumber(drops[1].data1), source);
    EXPECT_EQ(drops[1].control, target);
    EXPECT_EQ(QPoint(drops[1].x, drops[1].y), QPoint(5, 6));
    EXPECT_EQ(drops[1].button, 0);
    EXPECT_EQ(drops[1].defaultWindow, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Clean-up and idleness

TEST_F(EventLayerTest, AControlCreatedWhereADestroyedOneWasStartsUnhooked) {
    QWidget window;
    window.resize(200, 200);
    ShowWindow(window);
    // Building both widgets in the same storage gives the second one the same address as the
    // first, which checks that no state is kept by address.
    alignas(QWidget) unsigned char storage[sizeof(QWidget)];
    auto* first = new (storage) QWidget(&window);
    first->setGeometry(0, 0, 100, 100);
    first->show();
    for (int type : {EVENT_BUTTONDOWN, EVENT_DRAGSTART, EVENT_LOSTFOCUS, EVENT_UNHANDLED})
        SetEventHandler(first, type, Recorder());
    // The press arms a drag from `first`, so the drag state points at it when it is destroyed.
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(50, 50)); // arms a drag from `first`
    const int number = ControlNumber(first);
    ASSERT_NE(number, 0);
    // The destructor is called by hand because the storage is a local buffer and not heap memory.
    first->~QWidget();
    seen.clear();

    auto* second = new (storage) QWidget(&window);
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    second->setGeometry(0, 0, 100, 100);
    second->show();
    EXPECT_FALSE(IsHooked(second));
    EXPECT_TRUE(LayerProperties(second).isEmpty());
    // The destroyed control's number no longer maps to any control.
    EXPECT_EQ(ControlFromNumber(number), nullptr);
    QTest::mouseMove(second, QPoint(90, 90));
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(90, 90));
    // Moving and releasing over the new widget must report nothing, neither the stale drag nor any
    // old handler.
    EXPECT_TRUE(seen.empty());
    // The second widget is destroyed by hand before the buffer goes out of scope.
    second->~QWidget();
}

TEST_F(EventLayerTest, DestroyingAHookedControlCallsNoHandlerOnItsRemains) {
    QWidget window;
    ActivateWindow(window);
    auto* edit = new QLineEdit(&window);
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // The catch-all checks that every control it is given is still a QLineEdit.
    SetEventHandler(edit, EVENT_ANY, [&](EventRecord& r) {
        // A handler may rely on the control's class.
        EXPECT_NE(qobject_cast<QLineEdit*>(r.control), nullptr);
        return 0;
    });
    // Focus is lost while the widget is being destroyed; by then its QLineEdit part is gone, so
    // any handler call would fail the cast above.
    delete edit; // its focus goes while it is taken apart
}

TEST_F(EventLayerTest, AnIdleWindowCostsNothing) {
    // Entries under /proc/self/task are counted before and after, so any thread the layer starts
    // shows up as a change.
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).count(); };
    const auto before = threads();
    QWidget window;
    window.resize(400, 300);
    std::vector<QWidget*> controls;
    for (int i = 0; i < 40; ++i) {
        auto* control = new QWidget(&window);
        // Forty controls fill a grid of 8 columns; for example i = 13 sits at (250, 50), each 45
        // pixels square with a 5-pixel gap.
        control->setGeometry((i % 8) * 50, (i / 8) * 50, 45, 45);
        controls.push_back(control);
    }
    ShowWindow(window);
    int calls = 0;
    for (QWidget* control : controls)
        for (int type : {EVENT_ANY, EVENT_UNHANDLED, EVENT_MOUSEENTER, EVENT_MOUSELEAVE})
            SetEventHandler(control, type, [&](EventRecord&) { return ++calls, 1; });
    EXPECT_EQ(threads(), before) << "the layer starts no thread";
    // Events left over from showing and registering are flushed first, and only then is the count
    // reset.
    QCoreApplication::processEvents();
    calls = 0;
    // Five more rounds of event processing with no input must deliver nothing to any handler, so
    // the layer sets up no timers or polling.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(calls, 0) << "nothing is delivered while the user is idle";
}

} // namespace
