/*
 * Drives the workspace view of the running program with synthetic mouse and wheel events and
 * checks what they change in the application and project state: selection, dragging, connections,
 * scrolling, pop-up menus and their commands, and opening editors. The fixture's helpers take
 * points in workspace coordinates and turn them into view coordinates by subtracting the current
 * scroll position, so the tests stay correct after scrolling. Pop-ups are read back as "number
 * text" lines, so each test can compare a whole menu's items, their command numbers and their
 * order with a single list. A second anonymous namespace at the end adds one more test to the same
 * fixture.
 */
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "QuillmarkCommands.h"
#include "QuillmarkEditor.h"
#include "QuillmarkScroller.h"
#include "QuillmarkWorkspaceMouse.h"
#include "Scroller/Scroller.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class WorkspaceMouseTest : public RunningAppTest {
protected:
    void SetUp() override {
        RunningAppTest::SetUp();
        view_ = App().workspace;
        ASSERT_NE(view_, nullptr);
        // Several tests place clicks and pixel searches relative to type 0's icon size, so the
        // fixture fails at once if the theme gives it none.
        size_ = Project().theme.types[0].size;
        ASSERT_GT(size_, 0) << "the shipped theme gives type 0 an icon";
    }

    int Add(int x, int y, int connect = -1, int type = 0, const QString& content = QString()) {
        // The title is "N" followed by the x position; the redraw after each addition lets the
        // view show the new notel before the next event arrives.
        const int id = AddNotel(x, y, QStringLiteral("N%1").arg(x), QString(), type, 0, content,
                                -1, connect);
        RedrawWorkspace();
        return id;
    }
    const Notel& Get(int id) {
        // Reading a notel goes through SelectNotelById, so it also changes which notel is current.
        SelectNotelById(id);
        return *CurrentNotel();
    }
    // A point of the workspace in the view's coordinates.
    QPoint At(int x, int y) const { return QPoint(x, y) - WorkspaceScrollPosition(); }

    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view_, button, modifiers, p);
    }
    void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(view_, button, {}, p);
    }
    void ClickAt(QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        Press(p, Qt::LeftButton, modifiers);
        Release(p);
    }
    // Moves the pointer with the left button held, as a drag does.
    void DragTo(QPoint p) {
        // The event's own button is NoButton while the held buttons include LeftButton, as Qt
        // reports a move during a drag; sendEvent delivers it at once, so the notel has moved by
        // the time this returns.
        QMouseEvent move(QEvent::MouseMove, p, view_->mapToGlobal(p), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view_, &move);
    }
    QMenu* OpenPopupOn(QPoint p) {
        Press(p, Qt::RightButton);
        Release(p, Qt::RightButton);
        // The right press clears the selection on empty space and selects a notel under the
        // pointer, so the selection afterwards decides which of the two pop-ups should be open;
        // nullptr means none is showing.
        QMenu* menu = App().selectedNotelId == -1 ? App().workspacePopup : App().notelPopup;
        return menu && menu->isVisible() ? menu : nullptr;
    }
    // The items of a menu as "number text" lines, "-" for separators and ">title" for sub-menus.
    static QStringList Items(QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                items << QStringLiteral("-");
            else if (action->menu())
                items << QStringLiteral(">") + action->text();
            else
                items << QString::number(CommandNumber(action)) + QLatin1Char(' ') + action->text();
        }
        return items;
    }

    QWidget* view_ = nullptr;
    int size_ = 0;
};

TEST_F(WorkspaceMouseTest, ALeftPressSelectsAndDragsByThePointersMovement) {
    const int a = Add(100, 100);
    Press(At(110, 115));
    EXPECT_EQ(App().selectedNotelId, a);
    EXPECT_EQ(App().dragging, 1);
    // The drag offset is the press point minus the notel's corner: (110, 115) - (100, 100) gives
    // (10, 15).
    EXPECT_EQ(App().dragOffsetX, 10);
    EXPECT_EQ(App().dragOffsetY, 15);
    DragTo(At(200, 300));
    // The notel follows the pointer minus that offset: (200, 300) - (10, 15) gives (190, 285).
    EXPECT_EQ(Get(a).x, 190);
    EXPECT_EQ(Get(a).y, 285);
    DragTo(At(5, 3)); // beyond the left and top edges: no clamping
    EXPECT_EQ(Get(a).x, -5);
    // (5, 3) - (10, 15) gives (-5, -12): negative positions are kept as they are.
    EXPECT_EQ(Get(a).y, -12);
    Release(At(5, 3));
    EXPECT_EQ(App().dragging, 0);
    DragTo(At(50, 50));
    EXPECT_EQ(Get(a).x, -5) << "no drag after the release";
}

TEST_F(WorkspaceMouseTest, TheSelectedTitleIsDrawnInTheSelectedColour) {
    const int a = Add(100, 100);
    ClickAt(At(101, 101));
    ASSERT_EQ(App().selectedNotelId, a);
    const Colour c = Project().theme.selectedColour;
    // The theme colour holds red in its lowest byte, green in the next and blue in the third, so
    // the bytes are taken apart in that order.
    const QColor selected(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QImage shot = view_->grab().toImage();
    bool found = false;
    const QPoint origin = At(0, 0);
    // The title box starts size_ + 5 below the notel's top, so the search covers the first 20 rows
    // of the title across x 60..189 for one pixel in the selected colour.
    for (int y = 100 + size_ + 5; y < 100 + size_ + 25 && !found; ++y)
        for (int x = 60; x < 190 && !found; ++x)
            found = shot.pixelColor(origin + QPoint(x, y)) == selected;
    EXPECT_TRUE(found);
}

TEST_F(WorkspaceMouseTest, ALeftPressOnEmptySpaceKeepsTheSelectionARightPressClearsIt) {
    const int a = Add(100, 100);
    ClickAt(At(101, 101));
    ClickAt(At(300, 300));
    EXPECT_EQ(App().selectedNotelId, a);
    QMenu* menu = OpenPopupOn(At(300, 300));
    EXPECT_EQ(App().selectedNotelId, -1);
    ASSERT_NE(menu, nullptr);
    // With nothing selected, the workspace pop-up holds exactly one item, command 37.
    EXPECT_EQ(Items(menu), QStringList{QStringLiteral("37 Add Notel")});
    EXPECT_FALSE(menu->actions().first()->icon().isNull());
    // The menu opens at the pointer's position moved by the main window's place plus (20, 40).
    const QPoint frame = window_->frameGeometry().topLeft();
    // A pointer at view point p gives a menu at p + the frame's top left + (20, 40).
    EXPECT_EQ(menu->pos(), At(300, 300) + frame + QPoint(20, 40));
    menu->close();
}

TEST_F(WorkspaceMouseTest, CtrlClickConnectsReplacesAndRemovesTheSelectedNotelsConnection) {
    const int a = Add(100, 100);
    const int b = Add(300, 100);
    const int c = Add(500, 100);
    ClickAt(At(101, 101));
    ClickAt(At(301, 101), Qt::ControlModifier);
    EXPECT_EQ(Get(a).connect_id, b);
    EXPECT_EQ(App().selectedNotelId, b) << "the clicked notel becomes the selected one";

    // The Ctrl+click above made b the selected notel, so a is clicked again first, and likewise
    // before each later Ctrl+click.
    ClickAt(At(101, 101));
    ClickAt(At(501, 101), Qt::ControlModifier);
    EXPECT_EQ(Get(a).connect_id, c) << "replaced";
    ClickAt(At(101, 101));
    ClickAt(At(501, 101), Qt::ControlModifier);
    EXPECT_EQ(Get(a).connect_id, -1) << "clicking the connected notel again removes it";

    // Ctrl on the selected notel itself only drags.
    ClickAt(At(101, 101));
    Press(At(101, 101), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Get(a).connect_id, -1);
    EXPECT_EQ(App().dragging, 1);
    Release(At(101, 101));

    // With nothing selected, Ctrl+click only selects.
    App().selectedNotelId = -1;
    ClickAt(At(301, 101), Qt::ControlModifier);
    EXPECT_EQ(Get(b).connect_id, -1);
    EXPECT_EQ(App().selectedNotelId, b);
}

TEST_F(WorkspaceMouseTest, ClicksFindNotelsAtTheirPlaceAfterScrolling) {
    const int far = Add(800, 850);
    auto* scroller = static_cast<Scroller*>(view_);
    // Both bars are moved to their maximum, so the scroll offset is non-zero on both axes and
    // clicks need it subtracted.
    scroller->SetHorizontalPosition(scroller->Bar(Qt::Horizontal)->maximum(), true);
    scroller->SetVerticalPosition(scroller->Bar(Qt::Vertical)->maximum(), true);
    const QPoint offset = WorkspaceScrollPosition();
    ASSERT_GT(offset.x(), 0);
    ASSERT_GT(offset.y(), 0);
    // The point 2 pixels inside the far notel's corner on screen, which should give a drag offset
    // of (2, 2).
    ClickAt(QPoint(800, 850) - offset + QPoint(2, 2));
    EXPECT_EQ(App().selectedNotelId, far);
    EXPECT_EQ(App().dragOffsetX, 2);
    EXPECT_EQ(App().dragOffsetY, 2);
}

TEST_F(WorkspaceMouseTest, TheWheelScrollsTheWorkspace) {
    // An angle delta of -240 is two notches of 120 downwards; at 20 pixels a notch the view
    // scrolls 40 pixels down and not at all sideways.
    QWheelEvent down(QPointF(100, 100), view_->mapToGlobal(QPointF(100, 100)), QPoint(),
                     QPoint(0, -240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_, &down);
    EXPECT_EQ(WorkspaceScrollPosition(), QPoint(0, 40)) << "two notches of 20 pixels";
}

TEST_F(WorkspaceMouseTest, TheNotelPopupOfAPlainNotelHasTheStatesWithACheckMark) {
    const int a = Add(100, 100);
    SelectNotelById(a);
    CurrentNotel()->state = 2;
    QMenu* menu = OpenPopupOn(At(110, 110));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(App().selectedNotelId, a) << "selected before its pop-up opens";
    const QString states = Project().theme.stateDescription;
    EXPECT_EQ(Items(menu),
              (QStringList{QStringLiteral("38 Edit"), QStringLiteral("44 Löschen"),
                           QStringLiteral("-"), QStringLiteral(">") + states, QStringLiteral("-"),
                           QStringLiteral("40 Zur Compile hinzufügen"), QStringLiteral("-"),
                           QStringLiteral("43 Drucken"), QStringLiteral("-"),
                           QStringLiteral("39 Wörter zählen"), QStringLiteral("45 Eigenschaften")}));
    QMenu* stateMenu = menu->findChild<QMenu*>(QStringLiteral("stateMenu"));
    ASSERT_NE(stateMenu, nullptr);
    const QStringList& names = Project().theme.states;
    ASSERT_EQ(stateMenu->actions().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QAction* action = stateMenu->actions()[i];
        EXPECT_EQ(action->text(), names[i]);
        // State actions are numbered from 46 in the theme's order of states, and only the notel's
        // current state, 2, is checked.
        EXPECT_EQ(CommandNumber(action), 46 + i);
        EXPECT_EQ(action->isChecked(), i == 2) << i;
    }
    // Choosing another state sets it.
    menu->setActiveAction(stateMenu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([stateMenu] { return stateMenu->isVisible(); }, 2000));
    Click(stateMenu, stateMenu->actions()[1]);
    EXPECT_EQ(Get(a).state, 1);
}

TEST_F(WorkspaceMouseTest, AConnectedNotelOffersMergeAndRemoveConnection) {
    const int b = Add(300, 100);
    const int a = Add(100, 100, b);
    QMenu* menu = OpenPopupOn(At(110, 110));
    ASSERT_NE(menu, nullptr);
    const QStringList items = Items(menu);
    const qsizetype at = items.indexOf(QStringLiteral("40 Zur Compile hinzufügen"));
    ASSERT_GE(at, 0);
    // The merge and remove-connection items follow the compile item after a separator, and only
    // when the notel has a connection.
    EXPECT_EQ(items.mid(at + 1, 3),
              (QStringList{QStringLiteral("-"), QStringLiteral("41 Zusammenfügen"),
                           QStringLiteral("42 Verbindung löschen")}));
    Click(menu, Item(menu, 42));
    EXPECT_EQ(Get(a).connect_id, -1);

    // Without the connection, neither item is offered.
    menu = OpenPopupOn(At(110, 110));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Items(menu).contains(QStringLiteral("41 Zusammenfügen")));
    EXPECT_FALSE(Items(menu).contains(QStringLiteral("42 Verbindung löschen")));
    menu->close();
}

TEST_F(WorkspaceMouseTest, TheCompilationNotelHasItsOwnPopup) {
    AddNotel(200, 200, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QStringLiteral("Text"), -1, -1);
    QMenu* menu = OpenPopupOn(At(210, 210));
    ASSERT_NE(menu, nullptr);
    // The compilation notel's pop-up has its own order and labels, including "43 Drucken..." with
    // dots, and no state sub-menu.
    EXPECT_EQ(Items(menu), (QStringList{QStringLiteral("38 Edit"), QStringLiteral("-"),
                                        QStringLiteral("39 Wörter zählen"), QStringLiteral("-"),
                                        QStringLiteral("43 Drucken..."), QStringLiteral("-"),
                                        QStringLiteral("44 Löschen")}));
    menu->close();
}

TEST_F(WorkspaceMouseTest, DeleteThroughThePopupRemovesTheNotelItsConnectionsAndEntry) {
    const int a = Add(100, 100);
    const int b = Add(300, 100, a);
    AddToCompilation(a);
    AddToCompilation(b);
    QMenu* menu = OpenPopupOn(At(110, 110));
    ASSERT_NE(menu, nullptr);
    // Deleting a removes it, clears b's connection that pointed to it and drops a's compilation
    // entry, leaving b's entry at position 0.
    Click(menu, Item(menu, 44));
    EXPECT_FALSE(NotelExists(a));
    EXPECT_EQ(Get(b).connect_id, -1);
    EXPECT_EQ(App().selectedNotelId, -1);
    ASSERT_EQ(Project().compilationEntries.size(), 1u);
    EXPECT_EQ(Project().compilationEntries[0].notelId, b);
    EXPECT_EQ(Project().compilationEntries[0].position, 0);
}

TEST_F(WorkspaceMouseTest, PopupCommandsWorkOnTheSelectedNotel) {
    const int a = Add(100, 100, -1, 0, QStringLiteral("Drei kleine Wörter"));
    QMenu* menu = OpenPopupOn(At(110, 110));
    // Command 40 a second time leaves one entry: a notel is added to the compilation only once.
    Click(menu, Item(menu, 40));
    ASSERT_EQ(Project().compilationEntries.size(), 1u);
    EXPECT_EQ(Project().compilationEntries[0].notelId, a);
    menu = OpenPopupOn(At(110, 110));
    Click(menu, Item(menu, 40));
    EXPECT_EQ(Project().compilationEntries.size(), 1u) << "added once";

    menu = OpenPopupOn(At(110, 110));
    Click(menu, Item(menu, 39));
    // The fake platform records message boxes instead of showing them; the word count of "Drei
    // kleine Wörter" is 3.
    ASSERT_EQ(platform().messages.size(), 1u);
    EXPECT_EQ(platform().messages[0].text, QStringLiteral("Anzahl an Wörtern : 3"));
}

TEST_F(WorkspaceMouseTest, ADoubleClickOnANotelOpensItsEditor) {
    const int a = Add(100, 100);
    // A double click on empty space opens no editor; on the notel it opens a visible one and shows
    // no message.
    QTest::mouseDClick(view_, Qt::LeftButton, {}, At(600, 600));
    EXPECT_EQ(FindEditorWindow(a), nullptr) << "nothing on empty space";
    QTest::mouseDClick(view_, Qt::LeftButton, {}, At(110, 110));
    QWidget* editor = FindEditorWindow(a);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(platform().messages.empty());
}

TEST_F(WorkspaceMouseTest, TheTestProjectWithASelectedNotelAndItsPopup) {
    for (int i = 0; i < 21; ++i)
        platform().randomAnswers.insert(platform().randomAnswers.end(),
                                        {(i * 137) % 800, (i * 241) % 520, i % 7});
    ASSERT_TRUE(ChooseMenuItem("menuDev", CMD_CREATE_TEST_NOTELS));
    QMenu* menu = OpenPopupOn(At(25, 25));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(App().selectedNotelId, Project().notels.front().id);
    // The screenshot is taken of the main window with the open pop-up included.
    SaveScreenshot(QStringLiteral("workspace-popup.png"), window_, {menu});
    menu->close();
}

} // namespace

namespace {

TEST_F(WorkspaceMouseTest, NotelsWithATypeOrStateOutsideTheThemeStillGetTheirPopup) {
    // Such values only come from files: a box of size 0 at (x, y), and no state checked.
    const int odd = AddNotel(150, 150, QStringLiteral("Fremd"), QString(), 99, 40, QString(), -1,
                             -1);
    const int negative = AddNotel(250, 150, QStringLiteral("Negativ"), QString(), -7, -1,
                                  QString(), -1, -1);
    RedrawWorkspace();
    // Each notel is opened at its own position, where its box of size 0 lies, and must still get a
    // pop-up with no state checked.
    for (const auto& [id, x] : {std::pair(odd, 150), std::pair(negative, 250)}) {
        QMenu* menu = OpenPopupOn(At(x, 150));
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_EQ(App().selectedNotelId, id);
        QMenu* states = menu->findChild<QMenu*>(QStringLiteral("stateMenu"));
        ASSERT_NE(states, nullptr);
        for (QAction* action : states->actions())
            EXPECT_FALSE(action->isChecked()) << action->text().toStdString();
        menu->close();
    }
}

} // namespace
