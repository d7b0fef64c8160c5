// The compilation window and the search window, worked with the mouse and keys as a user does.
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "QuillmarkCommands.h"
#include "QuillmarkEditor.h"
#include "QuillmarkPreferences.h"
#include "QuillmarkProject.h"
#include "QuillmarkWorkspaceMouse.h"
#include "SearchAndCompileWindow.h"
#include "ZaruZevi/ZaruZevi.h"
#include "support/RunningApp.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

class CompilationWindowTest : public RunningAppTest {
protected:
    // Window() may be null. List() and Child() then return null rather than dereference it, so an
    // ASSERT_NE in a test reports the missing window instead of crashing. Rows() and RowCentre()
    // call List() without a check, so they need a shown window.
    QWidget* Window() const { return App().compilationWindow; }
    QListWidget* List() const {
        return Window() ? Window()->findChild<QListWidget*>(QStringLiteral("compilationList"))
                        : nullptr;
    }
    template <typename T> T* Child(QWidget* window, const char* name) const {
        return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // Creates a notel at 100,100 and returns the id AddNotel gives back. The remaining arguments
    // are the same for every notel these tests make, so only the title, description and content
    // differ.
    int Add(const QString& title, const QString& desc = QString(),
            const QString& content = QString()) {
        return AddNotel(100, 100, title, desc, 0, 0, content, -1, -1);
    }
    // Notels P, Q and R in the compilation, in that order.
    void AddPQR() {
        for (const char* title : {"P", "Q", "R"})
            AddToCompilation(Add(QString::fromLatin1(title)));
    }
    // Reads the rows top to bottom as shown text. Tests compare it with EntryTitles() to check
    // that the view and the project's entries agree.
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < List()->count(); ++i)
            rows << List()->item(i)->text();
        return rows;
    }
    // Walks the entries in vector order, not by their position field. It selects each entry's
    // notel in turn to read its title, so calling it changes the project's selection.
    QStringList EntryTitles() const {
        QStringList titles;
        for (const CompilationEntry& e : Project().compilationEntries) {
            SelectNotelById(e.notelId);
            titles << CurrentNotel()->title;
        }
        return titles;
    }
    // Gives the row's centre in viewport coordinates, the space in which the mouse and drag events
    // below are sent.
    QPoint RowCentre(int row) const { return List()->visualItemRect(List()->item(row)).center(); }

    // F8 on the main window is the user's way in. The wait gives the event loop up to 2000 ms to
    // show the window. An ASSERT failing here only leaves this helper, so the calling test carries
    // on after it.
    void ShowWindow() {
        QTest::keyClick(window_, Qt::Key_F8);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Window()->isVisible(); }, 2000));
    }
    // Clicks a push button in its middle, a check box on its box (only its box and its text
    // take clicks).
    static void ClickButton(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        // A check box is hit 8 pixels in from its left edge at mid height, where the comment above
        // places its box. Any other button is hit at its centre.
        const QPoint p = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2)
                                                          : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, p);
    }

    // Presses on the row `from`, moves the pointer past the drag threshold with the button held,
    // and lets a text drag of the row's title go over the point `to` of the list.
    void DragRow(int from, QPoint to) {
        QWidget* viewport = List()->viewport();
        const QPoint start = RowCentre(from);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // The pointer moves 8 pixels down, then 20,20 away from the press, then to the target. The
        // buttons argument stays LeftButton, so the view sees a move with the button still held.
        for (const QPoint p : {start + QPoint(0, 8), start + QPoint(20, 20), to}) {
            QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &move);
        }
        // QDrag's own loop is never run. The enter, move and drop events are built here with plain
        // text holding the row's title. The expectations require the list to accept that text and
        // report a MoveAction.
        QMimeData data;
        data.setText(List()->item(from)->text());
        QDragEnterEvent enter(to, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        // If the enter is refused, this ASSERT ends the helper before any drop, so a refused drag
        // shows up here and not as a wrong order.
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent over(to, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &over);
        QDropEvent drop(QPointF(to), Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
        // The release closes the press made at the start, so the view does not carry a pressed
        // button into the next case.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

TEST_F(CompilationWindowTest, StartUpCreatesTheWindowHiddenWithItsControls) {
    QWidget* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Notel Kompilierung"));
    EXPECT_EQ(window->size(), QSize(285, 364));
    struct Control {
        QString text;
        QRect geometry;
    };
    const Control controls[] = {
        {QStringLiteral("Einbeziehen"), {10, 10, 265, 50}},
        {QStringLiteral("Beschreibung"), {25, 30, 145, 25}},
        {QStringLiteral("Inhalt"), {170, 30, 85, 25}},
        {QStringLiteral("Neu Kompilieren"), {10, 325, 100, 30}},
        {QStringLiteral("Schliessen"), {175, 325, 100, 30}},
        {QStringLiteral("Export…"), {115, 325, 55, 30}},
    };
    // Every child is scanned and the last match wins. If two widgets shared a label, only the
    // later one's geometry would be checked.
    for (const Control& c : controls) {
        QWidget* found = nullptr;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(w);
            const auto* box = qobject_cast<QGroupBox*>(w);
            if ((button && button->text() == c.text) || (box && box->title() == c.text))
                found = w;
        }
        ASSERT_NE(found, nullptr) << c.text.toStdString();
        EXPECT_EQ(found->geometry(), c.geometry) << c.text.toStdString();
    }
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->geometry(), QRect(10, 70, 265, 250));
    EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
    // No stored position: centred on the screen.
    const QPoint centre = QApplication::primaryScreen()->availableGeometry().center();
    // The window's frame centre may be up to 2 pixels (Manhattan length) from the centre of the
    // available area. For example, centres of 960,540 and 961,541 differ by 2 and pass.
    EXPECT_LE((window->frameGeometry().center() - centre).manhattanLength(), 2);
}

TEST_F(CompilationWindowTest, AStoredPositionIsUsedButNeverAStoredSize) {
    // The test relies on the window from start-up being dropped here, so that
    // ShowCompilationWindow builds it from the preferences set below. The stored size of 700×20
    // must be ignored and the fixed 285×364 kept.
    ResetCompilationWindow();
    Prefs().compilationWindowX = 120;
    Prefs().compilationWindowY = 90;
    Prefs().compilationWindowWidth = 700;
    Prefs().compilationWindowHeight = 20;
    ShowCompilationWindow();
    ASSERT_NE(Window(), nullptr);
    // ShowCompilationWindow only creates and places the window; the F8 press in ShowWindow is what
    // makes it visible.
    EXPECT_FALSE(Window()->isVisible()) << "created hidden";
    EXPECT_EQ(Window()->pos(), QPoint(120, 90));
    EXPECT_EQ(Window()->size(), QSize(285, 364));
    // Its geometry is taken into the preferences at quit.
    ShowWindow();
    Window()->move(150, 110);
    // After the move to 150,110, capturing writes that position back together with the fixed size,
    // not the 700×20 that was stored before.
    CaptureWindowGeometry();
    EXPECT_EQ(Prefs().compilationWindowX, 150);
    EXPECT_EQ(Prefs().compilationWindowY, 110);
    EXPECT_EQ(Prefs().compilationWindowWidth, 285);
    EXPECT_EQ(Prefs().compilationWindowHeight, 364);
}

TEST_F(CompilationWindowTest, HidingKeepsTheEntriesAndF8OrTheMenuShowsThemAgain) {
    AddPQR();
    ShowWindow();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")}));
    SaveScreenshot(QStringLiteral("compilation-window.png"), Window());

    ClickButton(Child<QPushButton>(Window(), "closeButton"));
    EXPECT_FALSE(Window()->isVisible());
    // The pointer is kept so the test can prove that showing the window again reuses the same
    // object.
    QWidget* const same = Window();
    ShowWindow();
    EXPECT_EQ(Window(), same);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")}));

    Window()->close(); // the close box
    EXPECT_FALSE(Window()->isVisible());
    ASSERT_EQ(Window(), same) << "hidden, not destroyed";
    // The menu is the third way in, after F8 and the close button. None of these routes may count
    // as a request to quit or to close the main window, as the two last expectations check.
    ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_COMPILE));
    EXPECT_TRUE(QTest::qWaitFor([this] { return Window()->isVisible(); }, 2000));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")}));
    EXPECT_EQ(App().quitRequested, 0);
    EXPECT_FALSE(App().mainWindowCloseRequested);
}

TEST_F(CompilationWindowTest, TheBoxesAndTheCompileButtonCompile) {
    const int a = Add(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("Inhalt A"));
    const int b = Add(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("Inhalt B"));
    AddToCompilation(a);
    AddToCompilation(b);
    ShowWindow();
    // The descriptions box toggles useDescription to 1 while useContent stays 0. Compiling then
    // joins the descriptions, each followed by CRLF: "a" and "b" give "a\r\nb\r\n".
    ClickButton(Child<QCheckBox>(Window(), "takeDescriptions"));
    EXPECT_EQ(Project().useDescription, 1);
    EXPECT_EQ(Project().useContent, 0);
    ClickButton(Child<QPushButton>(Window(), "compileButton"));
    // The id is the notel the compile wrote into. The second compile must return the same id, so
    // compiling again rewrites that notel instead of making another.
    const int id = FindOrCreateCompilationNotel();
    SelectNotelById(id);
    EXPECT_EQ(CurrentNotel()->content, QStringLiteral("a\r\nb\r\n"));

    // After these two clicks only contents is on. The same entries then give "Inhalt A\r\nInhalt
    // B\r\n".
    ClickButton(Child<QCheckBox>(Window(), "takeContents"));
    ClickButton(Child<QCheckBox>(Window(), "takeDescriptions"));
    EXPECT_EQ(Project().useDescription, 0);
    EXPECT_EQ(Project().useContent, 1);
    ClickButton(Child<QPushButton>(Window(), "compileButton"));
    EXPECT_EQ(FindOrCreateCompilationNotel(), id);
    SelectNotelById(id);
    EXPECT_EQ(CurrentNotel()->content, QStringLiteral("Inhalt A\r\nInhalt B\r\n"));
}

TEST_F(CompilationWindowTest, DraggingAnEntryMovesItBeforeTheEntryItIsDroppedOn) {
    struct Case {
        int from;
        int onto; // -1: below the last entry
        QStringList expected;
    };
    // The dragged entry is taken out and put back before the row it lands on. For example, 0 onto
    // 2 takes P from P,Q,R, which leaves Q,R, and inserts P before R to give Q,P,R. Likewise 2
    // onto 0 gives R,P,Q, and a row dropped on itself keeps the order.
    const Case cases[] = {
        {0, 2, {QStringLiteral("Q"), QStringLiteral("P"), QStringLiteral("R")}},
        {2, 0, {QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("Q")}},
        {1, 1, {QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")}},
        {1, -1, {QStringLiteral("Q"), QStringLiteral("P"), QStringLiteral("R")}},
    };
    ShowWindow();
    for (const Case& c : cases) {
        // Each case starts from a fresh project holding P, Q and R, so one case's drag does not
        // carry into the next. The window stays shown throughout.
        ResetProject();
        AddPQR();
        const QPoint to =
            c.onto >= 0 ? RowCentre(c.onto) : QPoint(20, List()->viewport()->height() - 5);
        DragRow(c.from, to);
        EXPECT_EQ(Rows(), c.expected) << c.from << " onto " << c.onto;
        EXPECT_EQ(EntryTitles(), c.expected);
        // After each drag the position fields must read 0, 1, 2 in vector order, so a move
        // renumbers every entry.
        for (size_t i = 0; i < Project().compilationEntries.size(); ++i)
            EXPECT_EQ(Project().compilationEntries[i].position, static_cast<int>(i));
    }
}

TEST_F(CompilationWindowTest, TheListsPopUpRemovesTheEntryUnderThePointer) {
    AddPQR();
    ShowWindow();
    QWidget* viewport = List()->viewport();
    // A right press and release on row 1, which holds Q, is expected to open
    // App().compilationPopup. The popup has a single "Löschen" action.
    QTest::mousePress(viewport, Qt::RightButton, {}, RowCentre(1));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, RowCentre(1));
    QMenu* menu = App().compilationPopup;
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    SaveScreenshot(QStringLiteral("compilation-popup.png"), Window(), {menu});
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* remove = menu->actions().first();
    EXPECT_EQ(remove->text(), QStringLiteral("Löschen"));
    Click(menu, remove);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("R")}));
    EXPECT_EQ(EntryTitles(), (QStringList{QStringLiteral("P"), QStringLiteral("R")}));
    // R sat at position 2 and must now be renumbered to 1.
    EXPECT_EQ(Project().compilationEntries[1].position, 1);

    // Nothing selected: nothing removed.
    List()->clearSelection();
    // This time the menu is opened directly at a window point rather than by a right click on a
    // row. The cleared selection is then all that removal can act on.
    PopupMenu(menu, Window(), Window()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    Click(menu, remove);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("R")}));
}

TEST_F(CompilationWindowTest, AnEntryWhoseNotelIsGoneKeepsItsRow) {
    const int a = Add(QStringLiteral("A"));
    // The entries are set directly. The middle one names an id that no notel has, and the first
    // and last both name A. The list must still show three rows, with MissingNotelListText's text
    // in the middle row.
    Project().compilationEntries = {{0, a}, {1, 4711}, {2, a}};
    ShowWindow();
    EXPECT_EQ(Rows(),
              (QStringList{QStringLiteral("A"), MissingNotelListText(4711), QStringLiteral("A")}));
    SaveScreenshot(QStringLiteral("compilation-missing-notel.png"), Window());
    // Removing the placeholder removes its entry, not a neighbour.
    List()->setCurrentRow(1);
    PopupMenu(App().compilationPopup, Window(), Window()->mapToGlobal(QPoint(20, 20)));
    Click(App().compilationPopup, App().compilationPopup->actions().first());
    ASSERT_EQ(Project().compilationEntries.size(), 2u);
    EXPECT_EQ(Project().compilationEntries[1].notelId, a);
    // The missing notel must not lead to a terminate call through the platform layer.
    EXPECT_EQ(platform().terminateCalls, 0);
}

TEST_F(CompilationWindowTest, SavingAndReopeningBringsTheEntriesAndBoxesBack) {
    AddPQR();
    ShowWindow();
    ClickButton(Child<QCheckBox>(Window(), "takeContents"));
    ClickButton(Child<QPushButton>(Window(), "compileButton"));
    const QString path = folder_.Path(QStringLiteral("buch.nxl"));
    // requesterAnswers queues the path the file requester will return. It is queued once for Save
    // As and again for Open.
    platform().requesterAnswers.push_back(path);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_SAVE_AS));

    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_NEW));
    EXPECT_TRUE(Rows().isEmpty());
    // useContent is forced to 0 before opening, so a checked contents box afterwards can only come
    // from the loaded file.
    Project().useContent = 0;
    platform().requesterAnswers.push_back(path);
    ASSERT_TRUE(ChooseMenuItem("menuFile", CMD_OPEN));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("R")}));
    EXPECT_TRUE(Child<QCheckBox>(Window(), "takeContents")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(Window(), "takeDescriptions")->isChecked());
    // The compile before saving made a compilation notel. No notel loaded back from the file may
    // have its type.
    for (const Notel& n : Project().notels)
        EXPECT_NE(n.type, COMPILATION_NOTEL_TYPE) << "the compilation notel is never saved";
}

// ---------------------------------------------------------------------------------------------
// Hand-over with open editors

class EditorHandOverTest : public CompilationWindowTest {
protected:
    // The text control of notel `id`'s editor, opened as a double click would; null while the
    // program has no editor window.
    static QTextEdit* OpenEditorText(int id) {
        OpenEditor(id);
        QWidget* editor = FindEditorWindow(id);
        // This is null when FindEditorWindow finds no window; the tests below turn that into a
        // skip.
        return editor ? editor->findChild<QTextEdit*>() : nullptr;
    }
    static QString Shown(const QTextEdit* edit) {
        // QTextEdit gives back its lines split by "\n". Turning them into "\r\n" makes the text
        // comparable with notel content, which uses CRLF as the compile results show.
        return edit->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    }
};

TEST_F(EditorHandOverTest, AnOpenEditorOfTheCompilationNotelShowsTheNewText) {
    const int a = Add(QStringLiteral("A"), QStringLiteral("erste"));
    AddToCompilation(a);
    Project().useDescription = 1;
    // The first compile happens before the editor opens. After B is added, the button's compile
    // must reach the already open editor, which then shows both descriptions.
    CompileText();
    const int id = FindOrCreateCompilationNotel();
    QTextEdit* edit = OpenEditorText(id);
    if (!edit)
        GTEST_SKIP() << "no editor window in this build";
    AddToCompilation(Add(QStringLiteral("B"), QStringLiteral("zweite")));
    ShowWindow();
    ClickButton(Child<QPushButton>(Window(), "compileButton"));
    EXPECT_EQ(Shown(edit), QStringLiteral("erste\r\nzweite\r\n"));
}

TEST_F(EditorHandOverTest, MergingCommitsTheEditorFirstAndReloadsItAfter) {
    const int q = Add(QStringLiteral("Q"), QString(), QStringLiteral("quelle"));
    const int p =
        AddNotel(100, 100, QStringLiteral("P"), QString(), 0, 0, QStringLiteral("alt"), -1, q);
    QTextEdit* edit = OpenEditorText(p);
    if (!edit)
        GTEST_SKIP() << "no editor window in this build";
    edit->setFocus();
    edit->selectAll();
    // Typing replaces "alt" in the editor only. The expected "neu\r\n\r\nquelle" proves the editor
    // text was taken into P before the merge appended Q's content after a blank line. The editor
    // must then show the merged text.
    QTest::keyClicks(edit, QStringLiteral("neu"));
    // P is marked as selected directly, because MergeConnectedNotels is run on the selection.
    Project().selectedNotelId = p;
    MergeConnectedNotels();
    SelectNotelById(p);
    EXPECT_EQ(CurrentNotel()->content, QStringLiteral("neu\r\n\r\nquelle"));
    EXPECT_EQ(Shown(edit), CurrentNotel()->content);
}

// ---------------------------------------------------------------------------------------------
// The search window

class SearchWindowTest : public CompilationWindowTest {
protected:
    // The search window is looked up among the top-level widgets by object name. It is null before
    // the search window has first been created.
    QWidget* Search() const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("searchWindow"))
                return w;
        return nullptr;
    }
    void OpenSearch() {
        ASSERT_TRUE(ChooseMenuItem("menuExtras", CMD_SEARCH_AND_COMPILE));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Search() && Search()->isVisible(); }, 2000));
    }
};

TEST_F(SearchWindowTest, TheWindowHasItsControlsAndOnlySchliessenHidesIt) {
    OpenSearch();
    QWidget* search = Search();
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Suchen & Kompilieren"));
    EXPECT_EQ(search->pos(), QPoint(336, 348));
    EXPECT_EQ(search->size(), QSize(455, 203));
    struct Control {
        const char* name;
        QString text;
        QRect geometry;
    };
    const Control controls[] = {
        {"searchDescriptions", QStringLiteral("Notel Beschreibungen"), {20, 20, 200, 25}},
        {"searchContents", QStringLiteral("Inhalt"), {225, 20, 205, 25}},
        {"searchMatchCase", QStringLiteral("Großschreibung beachten"), {15, 90, 195, 25}},
        {"searchClearFirst", QStringLiteral("Kompilierung löschen"), {225, 90, 210, 25}},
        {"searchButton", QStringLiteral("Suchen"), {235, 165, 110, 30}},
        {"searchCloseButton", QStringLiteral("Schließen"), {350, 165, 100, 30}},
    };
    for (const Control& c : controls) {
        auto* button = Child<QAbstractButton>(search, c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->geometry(), c.geometry) << c.name;
        // Every check box in the search window starts unchecked.
        if (qobject_cast<QCheckBox*>(button)) {
            EXPECT_FALSE(button->isChecked()) << c.name;
        }
    }
    EXPECT_EQ(Child<QLineEdit>(search, "searchText")->geometry(), QRect(15, 70, 425, 20));
    QStringList frames;
    // Each group box becomes "title x,y,w,h", and the list is sorted so the comparison does not
    // depend on the order of the children.
    for (QGroupBox* box : search->findChildren<QGroupBox*>())
        frames << box->title() + QStringLiteral(" %1,%2,%3,%4")
                                     .arg(box->x())
                                     .arg(box->y())
                                     .arg(box->width())
                                     .arg(box->height());
    frames.sort();
    EXPECT_EQ(frames, (QStringList{QStringLiteral("Einbeziehen 5,5,445,45"),
                                   QStringLiteral("Suchen 5,55,445,100")}));
    SaveScreenshot(QStringLiteral("search-window.png"), search);

    // The close box is expected to do nothing; only the Schließen button hides the window. The
    // contents box checked before hiding must still be checked when the same window is shown
    // again.
    search->close(); // the close box does nothing
    EXPECT_TRUE(search->isVisible());
    ClickButton(Child<QCheckBox>(search, "searchContents"));
    ClickButton(Child<QPushButton>(search, "searchCloseButton"));
    EXPECT_FALSE(search->isVisible());
    OpenSearch();
    EXPECT_EQ(Search(), search) << "created once, then shown again";
    EXPECT_TRUE(Child<QCheckBox>(search, "searchContents")->isChecked());
}

TEST_F(SearchWindowTest, SearchingFillsAndShowsTheCompilation) {
    Add(QStringLiteral("Eins"), QString(), QStringLiteral("Das erste Kapitel"));
    Add(QStringLiteral("Zwei"), QStringLiteral("ohne"), QStringLiteral("nichts"));
    Add(QStringLiteral("Drei"), QStringLiteral("kapitel drei"), QString());
    OpenSearch();
    QWidget* search = Search();
    ClickButton(Child<QCheckBox>(search, "searchDescriptions"));
    ClickButton(Child<QCheckBox>(search, "searchContents"));
    QLineEdit* text = Child<QLineEdit>(search, "searchText");
    text->setFocus();
    // Searching both fields without matching case finds Eins, whose content has "Kapitel", and
    // Drei, whose description has "kapitel". Zwei has neither, and rows follow notel order.
    QTest::keyClicks(text, QStringLiteral("kapitel"));
    ClickButton(Child<QPushButton>(search, "searchButton"));
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Eins"), QStringLiteral("Drei")}));

    ClickButton(Child<QCheckBox>(search, "searchMatchCase"));
    ClickButton(Child<QCheckBox>(search, "searchClearFirst"));
    // With case matched, only Drei's lowercase "kapitel" hits. With the compilation cleared first,
    // the single row Drei remains.
    ClickButton(Child<QPushButton>(search, "searchButton"));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Drei")}));

    ClickButton(Child<QPushButton>(Window(), "closeButton"));
    // Selecting all and then typing replaces the search text with "Drache", which no notel holds.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Drache"));
    ClickButton(Child<QPushButton>(search, "searchButton"));
    // The compilation is cleared and nothing is added. The compilation window, hidden just before,
    // must still be shown.
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Project().compilationEntries.empty());
    EXPECT_TRUE(Window()->isVisible()) << "shown also when nothing is found";
}

} // namespace
