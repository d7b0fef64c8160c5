// A started program for GUI tests: the shipped themes in a working folder of its own, start-up
// run through, and helpers that work the main window's menus as a user does.
#pragma once

#include "Func_Notels.h"
#include "QuillmarkMain.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkScroller.h"
#include "support/FakePlatform.h"
#include "support/WorkingFolder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

class RunningAppTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        ASSERT_TRUE(StartUp());
        window_ = TheMainWindow();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
        // The popup menus and the compilation window follow the main window's first paint.
        ASSERT_TRUE(QTest::qWaitFor([] { return App().compilationWindow != nullptr; }));
    }
    void TearDown() override {
        delete App().mainWindow.data();
        QuillmarkTest::TearDown();
    }

    // The notel with this id, made current.
    static const Notel& Get(int id) {
        SelectNotelById(id);
        return *CurrentNotel();
    }
    // A point of the workspace in the workspace view's coordinates.
    static QPoint At(int x, int y) { return QPoint(x, y) - WorkspaceScrollPosition(); }

    QMenu* Menu(const char* objectName) const {
        return window_->findChild<QMenu*>(QString::fromLatin1(objectName));
    }
    static QAction* Item(QMenu* menu, int number) {
        return menu ? menu->findChild<QAction*>(QStringLiteral("menuItem%1").arg(number)) : nullptr;
    }

    // Opens a menu of the menu bar with a click on its title.
    QMenu* OpenMenu(const char* objectName) {
        QMenu* menu = Menu(objectName);
        if (!menu)
            return nullptr;
        QMenuBar* bar = window_->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        return menu->isVisible() ? menu : nullptr;
    }

    // Clicks an item of an open menu.
    static void Click(QMenu* menu, QAction* action) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    // Opens the menu bar's menu and clicks item `number` in it, as a user does.
    bool ChooseMenuItem(const char* menuName, int number) {
        QMenu* menu = OpenMenu(menuName);
        QAction* action = Item(menu, number);
        if (!action)
            return false;
        Click(menu, action);
        return true;
    }

    // Opens File > Recent and clicks the item of `number`.
    bool ChooseRecent(int number) {
        QMenu* file = OpenMenu("menuFile");
        QMenu* recent = Menu("menuRecent");
        if (!file || !recent)
            return false;
        // Pointing at "Recent" opens the sub-menu.
        QTest::mouseMove(file, file->actionGeometry(recent->menuAction()).center());
        Click(file, recent->menuAction());
        QAction* action = Item(recent, number);
        if (!QTest::qWaitFor([recent] { return recent->isVisible(); }, 2000) || !action)
            return false;
        Click(recent, action);
        return true;
    }

    WorkingFolder folder_; // constructed before SetUp: start-up finds the shipped themes
    MainWindow* window_ = nullptr;
};
