// The control event layer: every window and control of the program reports what the user does
// through here. Program code registers one handler per control, event type and (for commands)
// command number; the layer turns the control's Qt events and the signals of its child controls
// into EventRecords, calls the handler and decides from its answer whether the control's own
// handling runs.
//
// How it sits on Qt
// - Registering a handler hooks the control (and its parent, whose children's notifications
//   arrive there; for EVENT_DROP also the top-level window): the layer installs one event
//   filter on it, switches on mouse tracking, connects its notification signals and marks it
//   with the property "EVENT_oldproc". Handlers are dynamic properties of the control named
//   "EVENT_<type>", commands "EVENT_36:<number>". A hooked control stays hooked until it is
//   destroyed; removing handlers does not unhook it.
// - A scroll area (QTextEdit, QListWidget, QTreeWidget, ...) is one control: its viewport is the
//   client area (positions, painting, size), its scroll bars and frame are the non-client area
//   (`data2` 1 for mouse events there, `x`/`y` then in screen coordinates). A QTabWidget's tab
//   bar belongs to the tab widget. ClientWidget() names the widget positions are measured in.
//
// One dispatch per message. A Qt event is one message; a key press with text is two (key down,
// then character); a pointer move and a button press are preceded by a set-cursor message, a
// paint by a background-erase message, a resize by a size-query message. Signals of child
// controls (clicked, textChanged, activated, currentChanged, ...) and triggered commands are
// messages of the window they are reported to. Each message gets a fresh record:
// 1. The event is decoded and its handler is looked up on `control`; a catch-all handler
//    (EVENT_ANY) of that control is called instead of the specific one.
// 2. If no handler ran, an EVENT_UNHANDLED handler of the receiving window is offered the message
//    with `originalType` = the prepared type (0 for a message the layer does not decode); its
//    return value is then the message's result.
// 3. If still no handler ran, the control's own handling runs.
// 4. Result by the handler's return value R: 0 gives the result of default processing if the
//    handler performed it, else the standard result; 2 the alternative result; anything else the
//    standard result.
//
// What the results mean on Qt
// - Default processing (CallDefaultProcessing, or step 3) runs the widget's own event() for the
//   Qt event - for a scroll area's client area its viewportEvent() - once per call.
// - No handler ran: the event goes on to the widget untouched, as if the layer were not there.
// - A handler ran and performed default processing: the widget has handled the event at that
//   call; the filter ends the delivery and the event keeps the accepted flag the widget gave it
//   (an input event the widget ignored goes on to its parent, as Qt does).
// - A handler ran without default processing: the event is filtered out. The widget never sees
//   it; mouse, key, context-menu and wheel events are accepted, so they do not travel on to the
//   parent; a close request is ignored, so the window stays open.
// - Standard and alternative results decide where Qt has a question to answer: a nonzero result
//   refuses a tree expansion or collapse, a tree or list-view selection change, a list-view check
//   change, the start of a label edit and a tab change (these are undone or never happen), and
//   makes a rich-text control skip its own handling of a link click; at the end of a label edit
//   a nonzero result accepts the new label and 0 (handler returned 2) rejects it. A check-state
//   handler of a tree returning 2 suppresses the press (and the check change) entirely. For the
//   other Qt events the numeric result has no further effect.
// - Enter and leave reach the widget in any case; a drop of the toolkit's drag and drop is
//   handled by the widget first, then EVENT_DROP is reported; dropped files are the layer's
//   alone (a text field does not insert their names).
// - Qt handles a key and the character it types in one event. Its own handling runs when the
//   key-down message lets it (no handler, or default processing); default processing of the
//   character message runs that same handling, once for both, so a key-down filtered out
//   types nothing.
//
// Record fields (besides `control`, `type`, `message`)
// - `x`, `y`: for types 0 to 6 the event's position in the client coordinates of `control`
//   (screen coordinates for the non-client area); for every type above 6 the pointer's position
//   in the client coordinates of `control` at the time the handler is called. EVENT_MOUSELEAVE
//   has -1, -1; EVENT_DRAGSTART the position of the move that passed the threshold.
// - Mouse: `button` 0/1/2, `data2` 1 for the non-client area else 0, `wParam` = buttons held |
//   keyboard modifiers (Qt flags). Keys: `wParam` = Qt::Key, `lParam` = modifiers; character:
//   `wParam` = the character's code point. EVENT_SIZE: `lParam` = width + (height << 16) of the
//   client area. EVENT_MOVE: `lParam` = x + (y << 16). EVENT_CONTEXTMENU: `button` 2.
// - EVENT_BUTTONCLICK (buttons; a hooked label reports left clicks too): `control` = the button,
//   `button` 0, `data1` = its command number (SetCommandNumber), 0 without one.
// - EVENT_COMMAND: `control` = the window, `button` 0, `data1` = the command number.
// - EVENT_TEXTCHANGE: line edits, text edits. EVENT_SELECTIONCHANGED of a list (any change of
//   its selection) or a combo box (the user's choice): `control` = the list or combo box. List
//   views are QTableViews: per row `data1` = row, `data2` 1 selected / 0 deselected,
//   EVENT_SELECTIONCHANGING then EVENT_SELECTIONCHANGED; a check change of a list or table
//   item is EVENT_CHECKSTATE with `data1` = row and `data2` = the state image before the change
//   (1 clear, 2 ticked).
// - Trees: an item's application value is its Qt::UserRole data as int (0 without). Pressing an
//   item's check box (or Space) gives EVENT_CHECKSTATE, `data1` = value, `data2` = 1 clear /
//   2 ticked, before the change. EVENT_TREEEXPAND: `data2` 2 expand, 1 collapse. Selection:
//   EVENT_SELECTIONCHANGING then EVENT_SELECTIONCHANGED, `data1` = the new item's value, `data2`
//   1 by mouse, 2 by keyboard, 0 otherwise. EVENT_LABELEDIT: `data2` LABELEDIT_BEGIN or
//   LABELEDIT_END, `text` = the new label (empty when the edit was cancelled).
// - Tabs: EVENT_SELECTIONCHANGING before a change by a click (`data1` = tab clicked, `data2` 1)
//   or by Left, Right, End, Home (`data1` = the tab it moves to, `data2` 2); returning 2 refuses
//   it. EVENT_SELECTIONCHANGED after it: `data1` = tab under the pointer and `data2` 1 while the
//   left button is down, else the current tab and 2.
// - EVENT_LINKCLICK: `button` 0 or 2, `data1`/`data2` = first character of the link and the one
//   after it, `text` = the link's text.
// - EVENT_FILESDROPPED: `button` 0, `data1` = number of files; DroppedFiles() gives the paths.
// - EVENT_SCROLL: `data1` = position, `data2` = scroll code (0 line up, 1 line down, 2 page up,
//   3 page down, 4 position, 5 track, 6 top, 7 bottom); `control` = the scroll bar, slider or
//   spin box, or the scroll area for its own scroll bars.
// - EVENT_DRAGSTART: a left-button drag on a control with a drag-start handler left the square
//   from (x0 - 15, y0 - 15) inclusive to (x0 + 15, y0 + 15) exclusive around the press. The
//   handler starts the QDrag itself. EVENT_DROP: `data1` = ControlNumber() of the last drag
//   source, 0 for none.
//
// Commands. A QAction or QShortcut carries its command number (SetCommandNumber). Triggering it
// fires EVENT_COMMAND on the window the command belongs to: for an action in a pop-up menu the
// window given to SetCommandWindow/PopupMenu (so one menu can serve several windows), else the
// top-level window of the menu bar, tool bar or widget that holds the action; for a shortcut the
// top-level window of its parent. Only hooked windows receive commands.
//
// Nothing of the layer runs while the user is idle: no thread, no timer, no polling. Enter and
// leave are Qt's own, so a pointer moving from a parent into its child gives no leave to the
// parent.
#pragma once

#include "ZaruZevi/ZaruZEVIResident.h"

#include <QPoint>
#include <QStringList>

class QAction;
class QMenu;
class QShortcut;

// Registers `handler` for `type` on `control` (`item` is the command number of EVENT_COMMAND and
// ignored otherwise). Returns 1, or 0 without changing anything for a null control or handler,
// a type that does not exist, EVENT_COMMAND without a command number (negative item), and
// EVENT_BUTTONCLICK on a non-button, EVENT_LINKCLICK on a non-rich-text control, EVENT_TREEEXPAND
// or EVENT_LABELEDIT on a non-tree. A second registration for the same key replaces the first.
// Key, character, key-up and context-menu handlers of an editable combo box go to its line edit.
int SetEventHandler(QWidget* control, int type, EventHandler handler, int item = -1);

// Removes and returns the handler registered for `type` (and command `item`); empty if none.
EventHandler RemoveEventHandler(QWidget* control, int type, int item = -1);

// Runs the control's own handling of the message in `record` and returns its result (1 when
// the widget handled the Qt event, else 0); returns 0 without doing anything for a null record
// or a record without default window. Each call runs it again.
intptr_t CallDefaultProcessing(EventRecord* record);
inline intptr_t CallDefaultProcessing(EventRecord& record) {
    return CallDefaultProcessing(&record);
}

// Commands: the number an action, shortcut or button carries (-1 removes it), and the window the
// commands of a pop-up menu go to.
void SetCommandNumber(QObject* actionShortcutOrButton, int number);
int CommandNumber(const QObject* object); // -1 without one
void SetCommandWindow(QMenu* menu, QWidget* window);
// Shows `menu` as a pop-up at the global position; its commands go to `window`.
void PopupMenu(QMenu* menu, QWidget* window, const QPoint& globalPos);
// The window a triggered action or shortcut reports its command to (null: none).
QWidget* CommandWindow(QObject* actionOrShortcut);

// The widget whose coordinates are the client coordinates of `control`.
QWidget* ClientWidget(QWidget* control);
// True while `control` is hooked by the layer.
bool IsHooked(const QWidget* control);
// A number for each hooked control, unique for the run (0 for an unhooked one), and back.
int ControlNumber(const QWidget* control);
QWidget* ControlFromNumber(int number);
// Forgets the pointer, the buttons and any drag the layer has seen, and a pending refused
// check release; hooked controls stay hooked.
void ResetEventLayer();
// The local paths of the files of an EVENT_FILESDROPPED record.
QStringList DroppedFiles(const EventRecord& record);
