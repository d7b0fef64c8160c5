/*
 * Turns mouse events on the workspace control into selecting, dragging, connecting and opening
 * notels, and sends the pop-up menus' commands on to the project. The button, move, up and
 * double-click handlers share drag state in App(): dragging, dragNotelId and dragOffsetX/Y. A
 * right-click stores its workspace point in popupWorkspaceX/Y for the commands that come back
 * later through PopupDispatcher. Most handlers make a notel current with SelectNotelById before
 * they read CurrentNotel(). Registration and menu building skip any widget App() does not hold
 * yet, so they must run after the main window and workspace exist.
 */
#include "QuillmarkWorkspaceMouse.h"

#include "Common/MenuText.h"
#include "Func_Compilations.h"
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "NotelResources.h"
#include "NotelWindow.h"
#include "QuillmarkAppState.h"
#include "QuillmarkCommands.h"
#include "QuillmarkEditor.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkPrintNotel.h"
#include "QuillmarkScroller.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QApplication>
#include <QInputEvent>
#include <QMenu>
#include <QTextDocument>

namespace {

// A workspace point from a position in the workspace control.
QPoint ToWorkspace(const EventRecord& record) {
    // Adds the scroll offset to get picture coordinates, which NotelAt and the notels' x and y
    // use. A click at (10, 20) in a view scrolled to (100, 50) gives (110, 70).
    return QPoint(record.x, record.y) + WorkspaceScrollPosition();
}

bool CtrlDown(const EventRecord& record) {
    // An event that carries input modifiers is asked directly. Otherwise the keyboard is queried
    // at this moment, which may differ from its state at the time of the click.
    const auto modifiers = record.event && record.event->isInputEvent()
                               ? static_cast<QInputEvent*>(record.event)->modifiers()
                               : QApplication::queryKeyboardModifiers();
    return modifiers.testFlag(Qt::ControlModifier);
}

QAction* AddItem(QMenu* menu, int number, const QString& text, const char* icon = nullptr) {
    QAction* action = menu->addAction(text);
    // The object name carries the command number, so each item can be found by it.
    // SetCommandNumber ties the action to the number that the EVENT_COMMAND handlers are
    // registered under.
    action->setObjectName(QStringLiteral("menuItem%1").arg(number));
    if (icon)
        action->setIcon(EmbeddedIcon(QString::fromUtf8(icon)));
    SetCommandNumber(action, number);
    return action;
}

QMenu* NewPopup(const QString& name) {
    auto* menu = new QMenu(App().mainWindow);
    menu->setObjectName(name);
    // The menu's commands go to the main window, where BuildPopupMenus registers their handlers by
    // number.
    SetCommandWindow(menu, App().mainWindow);
    return menu;
}

int ButtonDown(EventRecord& record) {
    // Default processing runs first, even when the click is then dropped. A nonzero data2 marks
    // the scroll bars, as in OnTheBars, and handling stops there.
    CallDefaultProcessing(record);
    AppState& app = App();
    if (record.data2 != 0)
        return 1;
    const QPoint p = ToWorkspace(record);
    if (record.button == 0) {
        const int hit = NotelAt(p.x(), p.y());
        if (hit == -1)
            return 1; // empty space: the selection stays
        SelectNotelById(hit);
        const int selected = Project().selectedNotelId;
        // With Ctrl held, the notel in selectedNotelId, as read above, gains a connection to the
        // clicked notel, or loses it if it already points there. If 3 is linked to 7,
        // Ctrl-clicking 7 unlinks 3, and Ctrl-clicking 5 links 3 to 5. The clicked notel is then
        // made current again, so the drag uses it.
        if (CtrlDown(record) && hit != selected && selected != -1) {
            // Ctrl toggles the selected notel's connection to the one clicked.
            SelectNotelById(selected);
            Notel* from = CurrentNotel();
            SetConnection(from->id, from->connect_id == hit ? -1 : hit);
            SelectNotelById(hit);
        }
        const Notel* n = CurrentNotel();
        app.dragNotelId = hit;
        app.dragging = 1;
        // The offset keeps the grab point under the pointer while dragging. A notel at (100, 40)
        // grabbed at (112, 45) stores (12, 5).
        app.dragOffsetX = p.x() - n->x;
        app.dragOffsetY = p.y() - n->y;
        Project().selectedNotelId = hit;
        RedrawWorkspace();
    } else if (record.button == 2) {
        const int hit = NotelAt(p.x(), p.y());
        app.dragging = 0;
        // The clicked workspace point is kept for Add Notel and Properties, which pass it to
        // OpenNotelDialog.
        app.popupWorkspaceX = p.x();
        app.popupWorkspaceY = p.y();
        const QPoint frame = app.mainWindow ? app.mainWindow->frameGeometry().topLeft() : QPoint();
        // The menu's screen position comes from the unscrolled event position plus the main window
        // frame's top-left, not from the workspace point.
        const int sx = record.x + frame.x() + 20;
        const int sy = record.y + frame.y() + 40;
        // Assigning hit also clears the selection when the click landed on empty space, so the
        // workspace menu opens with no notel selected.
        Project().selectedNotelId = hit;
        // The selection shows before the menu opens.
        RedrawWorkspace();
        if (hit != -1)
            ShowNotelPopup(hit, sx, sy);
        else if (app.workspacePopup)
            PopupMenu(app.workspacePopup, app.mainWindow, QPoint(sx, sy));
    }
    return 1;
}

// The workspace's scroll bars are its non-client area: what happens there is theirs.
bool OnTheBars(EventRecord& record) {
    // A zero data2 is the client area, left to the caller. Anything else goes to default
    // processing, and the calling handler returns 0.
    if (record.data2 == 0)
        return false;
    CallDefaultProcessing(record);
    return true;
}

// With the option set, the workspace's tooltip is the description of the notel under the
// pointer; elsewhere it has none.
void ShowDescriptionTip(const QPoint& p) {
    QWidget* workspace = App().workspace;
    if (!workspace)
        return;
    QString tip;
    if (Prefs().descriptionTips != 0) {
        const int hit = NotelAt(p.x(), p.y());
        if (hit != -1) {
            // Finding the description makes the hovered notel current as a side effect.
            SelectNotelById(hit);
            QString desc = CurrentNotel()->desc;
            // Line endings are unified first. A description of only whitespace gives no tip, and
            // convertFromPlainText turns the rest into rich text that the tooltip shows.
            desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (!desc.trimmed().isEmpty())
                tip = Qt::convertFromPlainText(desc, Qt::WhiteSpaceNormal);
        }
    }
    if (workspace->toolTip() != tip)
        workspace->setToolTip(tip);
}

int MouseMove(EventRecord& record) {
    if (OnTheBars(record))
        return 0;
    AppState& app = App();
    if (app.dragging == 0)
        ShowDescriptionTip(ToWorkspace(record));
    if (app.dragging == 1 && app.dragNotelId != -1) {
        const QPoint p = ToWorkspace(record);
        SelectNotelById(app.dragNotelId);
        Notel* n = CurrentNotel();
        // Only where the notel and its lines were and are now changes.
        const QRect before = NotelAndLinesBounds(*n);
        // No clamping: a notel may be dragged off the picture, also to negative positions.
        const int x = p.x() - app.dragOffsetX;
        // The new position is the pointer minus the grab offset. With offset (12, 5), a pointer at
        // (212, 105) puts the notel at (200, 100).
        const int y = p.y() - app.dragOffsetY;
        if (x != n->x || y != n->y)
            MarkProjectChanged(); // a click that does not move the notel changes nothing
        n->x = x;
        n->y = y;
        RedrawWorkspaceArea(before | NotelAndLinesBounds(*n));
    }
    return 1;
}

int ButtonUp(EventRecord& record) {
    if (OnTheBars(record))
        return 0;
    if (record.button == 0) {
        // Only button 0 ends a drag, and the whole workspace is then repainted.
        App().dragging = 0;
        RedrawWorkspace();
    }
    return 1;
}

int DoubleClick(EventRecord& record) {
    if (OnTheBars(record))
        return 0;
    if (record.button == 0) {
        // A double click with button 0 on a notel opens its editor. Anywhere else, or with another
        // button, the handler only returns 1.
        const QPoint p = ToWorkspace(record);
        const int hit = NotelAt(p.x(), p.y());
        if (hit != -1)
            OpenEditor(hit);
    }
    return 1;
}

// The selected notel made current, or false when none is selected.
bool SelectSelected() {
    if (Project().selectedNotelId == -1)
        return false;
    SelectNotelById(Project().selectedNotelId);
    return true;
}

int PopupDispatcher(EventRecord& record) {
    // data1 carries the command number the item was registered under.
    const int item = record.data1;
    AppState& app = App();
    // The command's own position is where the pointer is now, not where the pop-up was asked
    // for, and it knows nothing of the scrolling.
    if (item == CMD_ADD_NOTEL) {
        OpenNotelDialog(app.popupWorkspaceX, app.popupWorkspaceY, -1);
    } else if (item == CMD_PROPERTIES) {
        OpenNotelDialog(app.popupWorkspaceX, app.popupWorkspaceY, Project().selectedNotelId);
    } else if (item == CMD_EDIT) {
        if (SelectSelected())
            OpenEditor(CurrentNotel()->id);
    } else if (item == CMD_DELETE) {
        const int id = Project().selectedNotelId;
        // The id is read once, so the editor discarded belongs to the notel just deleted.
        DeleteNotel(id);
        // The editor goes with its notel; its text has nowhere to go.
        DiscardEditor(id);
        RedrawWorkspace();
    } else if (item >= CMD_STATE_FIRST && item <= CMD_STATE_LAST) {
        // State items map by offset: CMD_STATE_FIRST + 2 sets state 2. Choosing the state the
        // notel already has leaves the project unmarked.
        if (SelectSelected() && CurrentNotel()->state != item - CMD_STATE_FIRST) {
            CurrentNotel()->state = item - CMD_STATE_FIRST;
            MarkProjectChanged();
        }
    }
    // Every pop-up command, handled or not, ends in default processing and returns 0.
    CallDefaultProcessing(record);
    return 0;
}

int AddSelectedToCompilation(EventRecord&) {
    // With no notel selected nothing is added; Print uses the same check.
    if (Project().selectedNotelId != -1)
        AddToCompilation(Project().selectedNotelId);
    return 0;
}

int Merge(EventRecord&) {
    MergeConnectedNotels();
    return 0;
}

int RemoveConnection(EventRecord&) {
    if (SelectSelected()) {
        Disconnect(CurrentNotel()->id);
        RedrawWorkspace();
    }
    return 0;
}

int Print(EventRecord&) {
    if (Project().selectedNotelId != -1)
        PrintNotel(Project().selectedNotelId);
    return 0;
}

// "Wörter zählen" counts the notel's words as the main window's word count does.
int CountNotelWords(EventRecord&) {
    CommandWordCount();
    return 0;
}

} // namespace

void RegisterWorkspaceHandlers() {
    QWidget* workspace = App().workspace;
    QWidget* window = App().mainWindow;
    // A missing workspace or window only skips its own registrations.
    if (workspace) {
        SetEventHandler(workspace, EVENT_MOUSEMOVE, MouseMove);
        SetEventHandler(workspace, EVENT_BUTTONDOWN, ButtonDown);
        SetEventHandler(workspace, EVENT_BUTTONUP, ButtonUp);
        SetEventHandler(workspace, EVENT_DOUBLECLICK, DoubleClick);
    }
    if (window)
        SetEventHandler(window, EVENT_SIZE, MainWindowResized);
}

void BuildPopupMenus() {
    AppState& app = App();
    QWidget* window = app.mainWindow;
    // Without a main window no menu is built and no command registered, since every pop-up is
    // parented to that window.
    if (!window)
        return;
    app.workspacePopup = NewPopup(QStringLiteral("workspacePopup"));
    AddItem(app.workspacePopup, CMD_ADD_NOTEL, QStringLiteral("Add Notel"), "add");

    app.editorPopup = NewPopup(QStringLiteral("editorPopup"));
    AddItem(app.editorPopup, CMD_EDITOR_UNDO, QStringLiteral("Undo"));
    app.editorPopup->addSeparator();
    AddItem(app.editorPopup, CMD_EDITOR_CUT, QStringLiteral("Cut"));
    AddItem(app.editorPopup, CMD_EDITOR_COPY, QStringLiteral("Copy"));
    AddItem(app.editorPopup, CMD_EDITOR_PASTE, QStringLiteral("Paste"));
    app.editorPopup->addSeparator();
    AddItem(app.editorPopup, CMD_EDITOR_SELECT_ALL, QStringLiteral("Select all"));

    app.compilationPopup = NewPopup(QStringLiteral("compilationPopup"));
    AddItem(app.compilationPopup, CMD_COMPILATION_REMOVE, QStringLiteral("Löschen"));

    app.notelPopup = NewPopup(QStringLiteral("notelPopup"));
    AddItem(app.notelPopup, CMD_EDIT, QStringLiteral("Edit"));
    AddItem(app.notelPopup, CMD_DELETE, QStringLiteral("Löschen"));
    AddItem(app.notelPopup, CMD_NOTEL_WORD_COUNT, QStringLiteral("Wörter zählen"));
    AddItem(app.notelPopup, CMD_PROPERTIES, QStringLiteral("Eigenschaften"));

    // Handlers are registered once on the main window by command number, so each notel pop-up that
    // ShowNotelPopup rebuilds reuses them. One dispatcher covers every state item counted from
    // CMD_STATE_FIRST.
    for (int item : {CMD_ADD_NOTEL, CMD_EDIT, CMD_DELETE, CMD_PROPERTIES})
        SetEventHandler(window, EVENT_COMMAND, PopupDispatcher, item);
    for (int item = CMD_STATE_FIRST; item < CMD_STATE_FIRST + THEME_STATE_SLOTS; ++item)
        SetEventHandler(window, EVENT_COMMAND, PopupDispatcher, item);
    SetEventHandler(window, EVENT_COMMAND, AddSelectedToCompilation, CMD_ADD_TO_COMPILATION);
    SetEventHandler(window, EVENT_COMMAND, Merge, CMD_MERGE);
    SetEventHandler(window, EVENT_COMMAND, RemoveConnection, CMD_REMOVE_CONNECTION);
    SetEventHandler(window, EVENT_COMMAND, Print, CMD_PRINT);
    SetEventHandler(window, EVENT_COMMAND, CountNotelWords, CMD_NOTEL_WORD_COUNT);
}

void ShowNotelPopup(int id, int sx, int sy) {
    ProjectState& project = Project();
    // The cursor saved here is put back before the menu opens, but only when it still indexes a
    // notel. With five notels a saved 3 is restored, while a saved -1 leaves the cursor where
    // SelectNotelById put it.
    const int savedCursor = project.cursor;
    if (id == -1)
        return;
    AppState& app = App();
    // The previous notel pop-up is deleted before a new one with the same name is built, so items
    // never pile up.
    delete app.notelPopup.data();
    QMenu* menu = NewPopup(QStringLiteral("notelPopup"));
    app.notelPopup = menu;
    SelectNotelById(id);
    const Notel& n = *CurrentNotel();
    // A compilation notel gets only edit, word count, print and delete. Other notels also get the
    // theme's state submenu, the compilation item and, when connected, merge and disconnect.
    if (n.type == COMPILATION_NOTEL_TYPE) {
        AddItem(menu, CMD_EDIT, QStringLiteral("Edit"));
        menu->addSeparator();
        AddItem(menu, CMD_NOTEL_WORD_COUNT, QStringLiteral("Wörter zählen"));
        menu->addSeparator();
        AddItem(menu, CMD_PRINT, QStringLiteral("Drucken..."));
        menu->addSeparator();
        AddItem(menu, CMD_DELETE, QStringLiteral("Löschen"));
    } else {
        AddItem(menu, CMD_EDIT, QStringLiteral("Edit"));
        AddItem(menu, CMD_DELETE, QStringLiteral("Löschen"));
        menu->addSeparator();
        QMenu* states = menu->addMenu(MenuText(project.theme.stateDescription));
        states->setObjectName(QStringLiteral("stateMenu"));
        const QStringList& names = project.theme.states;
        // The submenu holds the theme's state names, at most THEME_STATE_SLOTS of them. Each is
        // numbered CMD_STATE_FIRST + i and checked when i equals the notel's state.
        for (int i = 0; i < names.size() && i < THEME_STATE_SLOTS; ++i) {
            QAction* action = AddItem(states, CMD_STATE_FIRST + i, MenuText(names[i]));
            action->setCheckable(true);
            action->setChecked(i == n.state);
        }
        menu->addSeparator();
        AddItem(menu, CMD_ADD_TO_COMPILATION, QStringLiteral("Zur Compile hinzufügen"));
        // Merge and remove connection only appear when connect_id is not -1.
        if (n.connect_id != -1) {
            menu->addSeparator();
            AddItem(menu, CMD_MERGE, QStringLiteral("Zusammenfügen"));
            AddItem(menu, CMD_REMOVE_CONNECTION, QStringLiteral("Verbindung löschen"));
        }
        menu->addSeparator();
        AddItem(menu, CMD_PRINT, QStringLiteral("Drucken"));
        menu->addSeparator();
        AddItem(menu, CMD_NOTEL_WORD_COUNT, QStringLiteral("Wörter zählen"));
        AddItem(menu, CMD_PROPERTIES, QStringLiteral("Eigenschaften"));
    }
    if (savedCursor >= 0 && savedCursor < static_cast<int>(project.notels.size()))
        project.cursor = savedCursor;
    // The commands chosen here reach the main window's handlers, PopupDispatcher among them.
    PopupMenu(menu, app.mainWindow, QPoint(sx, sy));
}
