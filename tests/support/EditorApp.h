// A started program with helpers that work editor windows as a user does: opening them, typing,
// choosing from their menus and toolbars.
#pragma once

#include "EditorFunctions.h"
#include "Func_Notels.h"
#include "QuillmarkEditor.h"
#include "QuillmarkScroller.h"
#include "support/RunningApp.h"

#include <QLabel>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

class EditorAppTest : public RunningAppTest {
  protected:
    int AddWithContent(const QString& title, const QString& content) {
        return AddNotel(50, 50, title, QString(), 0, 0, content, -1, -1);
    }
    QString ContentOf(int id) {
        SelectNotelById(id);
        return CurrentNotel()->content;
    }

    // Opens notel `id`'s editor and waits until it is the active window.
    NotelEditor* Open(int id) {
        OpenEditor(id);
        NotelEditor* editor = EditorOf(FindEditorWindow(id));
        if (editor && !QTest::qWaitForWindowActive(editor->window)) return nullptr;
        return editor;
    }

    // Types `text` at the end of the editor's text; a line feed is the Return key.
    static void TypeAtEnd(NotelEditor* editor, const QString& text) {
        QTextEdit* edit = editor->text;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines[i]);
        }
    }

    static QString Status(NotelEditor* editor) { return editor->statusFields[0]->text(); }

    // Opens the editor's menu of that title and clicks item `number`.
    static bool ChooseEditorItem(NotelEditor* editor, const char* menuTitle, int number) {
        QMenu* menu = editor->window->findChild<QMenu*>(QStringLiteral("editorMenu") +
                                                        QString::fromUtf8(menuTitle));
        if (!menu) return false;
        QMenuBar* bar = editor->menuBar;
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) return false;
        QAction* action = Item(menu, number);
        if (!action) return false;
        Click(menu, action);
        return true;
    }

    // Right-clicks the workspace at a point of the workspace and returns the notel pop-up that
    // opened there, or null.
    static QMenu* OpenNotelPopupAt(QPoint point) {
        QWidget* view = App().workspace;
        const QPoint at = point - WorkspaceScrollPosition();
        QTest::mousePress(view, Qt::RightButton, {}, at);
        QTest::mouseRelease(view, Qt::RightButton, {}, at);
        QMenu* menu = App().notelPopup;
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // Clicks the toolbar button of command `number`.
    static bool ClickTool(NotelEditor* editor, int number) {
        QAction* action =
            editor->toolbar->findChild<QAction*>(QStringLiteral("toolItem%1").arg(number));
        QWidget* button = action ? editor->toolbar->widgetForAction(action) : nullptr;
        if (!button) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
};
