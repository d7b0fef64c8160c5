// The event layer's own parts, shared by its files. Programs include ZaruZevi.h only.
#pragma once

#include "ZaruZevi/ZaruZevi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QEnterEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <set>
#include <typeinfo>

// The own handling of one Qt event, shared by the messages made from it (key down and character).
struct EventOwnHandling {
    QPointer<QObject> receiver;
    QWidget* control = nullptr;
    QEvent* event = nullptr;
    bool done = false;  // ran at least once
    bool reuse = false; // a later message of the same Qt event: an earlier run counts
    intptr_t result = 0;
};

class Scroller;

namespace zaruzevi {

const char* const HOOK_KEY = "EVENT_oldproc";       // set on hooked controls: their class
const char* const NUMBER_KEY = "EVENT_number";      // ControlNumber
const char* const FILES_KEY = "EVENT_files";        // the control takes dropped files
const char* const LINKS_KEY = "EVENT_links";        // the rich-text control reports link clicks
const char* const COMMAND_KEY = "EVENT_command";    // command number of an action or control
const char* const CONNECTED_KEY = "EVENT_triggers"; // the action's trigger reaches the layer

struct StoredHandler {
    EventHandler fn;
};

class LayerFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct LayerState {
    LayerFilter* filter = nullptr;
    int nextNumber = 1;
    QHash<int, QPointer<QWidget>> numbers;
    QHash<const QMenu*, QPointer<QWidget>> menuWindows;

    // Drag detection: one for the program. The source stays remembered after disarming.
    bool dragArmed = false;
    QPointer<QWidget> dragSource;
    int dragX0 = 0;
    int dragY0 = 0;

    // The pointer as last seen in a mouse event of a hooked control.
    Qt::MouseButtons buttons;
    QPoint pointerGlobal;

    // A tree whose check change was refused at the press: its next left release must not
    // toggle the check either (Qt toggles on release).
    QPointer<QObject> refusedCheckRelease;
    // While the layer undoes a refused change, the change is not reported again.
    int undoing = 0;
};

// The layer's one state.
LayerState& Layer();

struct UndoScope {
    UndoScope() { ++Layer().undoing; }
    ~UndoScope() { --Layer().undoing; }
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;
};

struct Dispatch {
    EventRecord rec;
    bool handled = false;
    int R = 0;
};

struct Note {
    QWidget* control = nullptr;
    int type = 0;
    intptr_t standard = 0;
    intptr_t alternative = 0;
    int message = EVENT_MESSAGE_NOTIFY;
    QWidget* receiving = nullptr; // default: the control's parent
    bool unhandledPath = true;    // false: the handler's value is returned at once
};

// Qt keeps these members protected. The layer works on controls it did not create (it only
// filters their events), so it cannot subclass them; a member pointer taken through a derived
// class is the language's way to call such a member from outside.
struct ViewAccess : QAbstractItemView {
    static void InitOption(const QAbstractItemView* view, QStyleOptionViewItem* option) {
        (view->*(&ViewAccess::initViewItemOption))(option);
    }
};

struct DelegateAccess : QStyledItemDelegate {
    static void InitOption(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option,
                           const QModelIndex& index) {
        (delegate->*(&DelegateAccess::initStyleOption))(option, index);
    }
};

struct AreaAccess : QAbstractScrollArea {
    static bool ViewportEvent(QAbstractScrollArea* area, QEvent* event) {
        return (area->*(&AreaAccess::viewportEvent))(event);
    }
};

enum class Area { Client, NonClient };

struct Target {
    QWidget* control = nullptr;
    Area area = Area::Client;
    bool part = false; // the event arrived at a part of the control (viewport, scroll bar, tab bar)
};

bool ValidType(int type);
QByteArray HandlerKey(int type, int item);
EventHandler HandlerOf(const QWidget* control, int type, int item = -1);
bool HasHandler(const QWidget* control, int type);
bool BeingDestroyed(const QWidget* control);
QWidget* ReceivingWindow(QWidget* child);
QAbstractScrollArea* ScrollAreaOfViewport(const QObject* object);
QAbstractScrollArea* ScrollAreaOfBar(const QWidget* widget);
QTabWidget* TabWidgetOfBar(const QWidget* widget);
Scroller* ScrollerOfBar(const QWidget* widget);
QMainWindow* MainWindowOfCentral(const QWidget* widget);
void Begin(Dispatch& d, QWidget* receiving, int message, QEvent* event = nullptr,
           QObject* receiver = nullptr, EventOwnHandling* own = nullptr);
QPoint PointerGlobal(const EventRecord& r);
int Fire(Dispatch& d, int defaultValue);
bool OfferUnhandled(Dispatch& d, QWidget* receiving, int* value);
intptr_t Complete(Dispatch& d, QWidget* receiving, intptr_t standard, intptr_t alternative);
intptr_t Notify(const Note& n, const std::function<void(EventRecord&)>& fill = {});
void DerivedMessage(QWidget* control, QObject* receiver, QEvent* event, int message, int type,
                    intptr_t lParam = 0);
int ItemValue(const QModelIndex& index);
int CheckImage(const QModelIndex& index);
bool HitsCheckIndicator(QTreeView* tree, const QPoint& pos, QModelIndex* hit);
std::set<int> RowsOf(const QItemSelection& selection);
void ReportTreeExpand(QTreeView* tree, const QModelIndex& index, bool expanded);
int SelectionAction(QWidget* view);
void ReportTreeSelection(QTreeView* tree, const QModelIndex& current, const QModelIndex& previous);
void ReportRowChange(QAbstractItemView* view, int row, bool selected);
void ReportCheckChanges(QAbstractItemView* view, const QModelIndex& topLeft,
                        const QModelIndex& bottomRight, const QList<int>& roles);
void MakeEditable(QTreeWidgetItem* item);
void SwitchOnLabelEditing(QTreeView* tree);
QWidget* TabControlOf(QTabBar* bar);
int TabAboutToChange(QTabBar* bar, QEvent* event, int* how);
void ReportTabChanged(QTabBar* bar);
bool LinkAt(QTextEdit* edit, const QPoint& pos, int* first, int* end, QString* text);
QTextEdit* LinkControlOf(QObject* receiver);
bool IsButtonEvent(QEvent* event, QEvent::Type type, Qt::MouseButtons buttons);
bool OwnHandlingHasReports(QObject* receiver, QEvent* event);
intptr_t RunOwnHandling(EventOwnHandling& own);
Target TargetOf(QWidget* widget);
bool IsMachinery(QEvent::Type type);
bool PartReports(const Target& t, QWidget* receiver, QEvent::Type type);
QPoint ToClient(QWidget* receiver, QWidget* control, const QPoint& local);
bool HasLocalFiles(const QMimeData* data);
void FilterOut(QEvent* event);
bool Conclude(EventOwnHandling& own, bool ownHandlingWanted);
bool NoHandlerAnswered(Dispatch& d, QWidget* receiving);
int ButtonNumber(Qt::MouseButton button);
bool MouseMessage(QWidget* receiver, const Target& t, QMouseEvent* mouse, EventOwnHandling& own);
bool KeyMessage(QWidget* receiver, const Target& t, QKeyEvent* key, EventOwnHandling& own);
bool DropMessage(QWidget* receiver, const Target& t, QDropEvent* drop, EventOwnHandling& own);
bool DispatchQtEvent(QWidget* receiver, const Target& t, QEvent* event);
void ConnectScroll(QAbstractSlider* slider, QWidget* control, QWidget* receiving);
void ConnectSignals(QWidget* w);
void WatchPart(QWidget* part);
void Hook(QWidget* w);
QWidget* EditOfComboBox(QWidget* control);
QWidget* MenuWindow(QMenu* menu);
void DispatchCommand(QWidget* window, int number);

} // namespace zaruzevi
