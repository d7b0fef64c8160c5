/*
 * The control event layer turns Qt events of hooked widgets, and signals of their child controls,
 * into EventRecords for handlers stored as dynamic properties. One filter object watches each
 * hooked widget and the parts of hooked scroll areas and tab widgets (viewport, scroll bars, tab
 * bar). Every message takes the same path: Fire tries the control's EVENT_ANY handler, then the
 * handler of the message's type. Without one, the receiving window's EVENT_UNHANDLED handler is
 * asked, and failing that, the control's own handling runs, either by Qt's delivery or through
 * RunOwnHandling when the layer must report from inside it. Refused changes are undone under
 * UndoScope so that they are not reported again. LayerState keeps the program-wide numbers, menu
 * windows, drag and pointer state.
 */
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
    // Guarded so that a handler deleting the receiver is noticed before the layer runs its
    // handling.
    QPointer<QObject> receiver;
    QWidget* control = nullptr;
    QEvent* event = nullptr;
    bool done = false;  // ran at least once
    bool reuse = false; // a later message of the same Qt event: an earlier run counts
    intptr_t result = 0;
};

namespace {

// All per-object bookkeeping is kept in dynamic properties of the objects themselves, so it goes
// away with them.
const char* const HOOK_KEY = "EVENT_oldproc";       // set on hooked controls: their class
const char* const NUMBER_KEY = "EVENT_number";      // ControlNumber
const char* const FILES_KEY = "EVENT_files";        // the control takes dropped files
const char* const LINKS_KEY = "EVENT_links";        // the rich-text control reports link clicks
const char* const COMMAND_KEY = "EVENT_command";    // command number of an action or control
const char* const CONNECTED_KEY = "EVENT_triggers"; // the action's trigger reaches the layer

// Wraps the std::function so it can be stored in and read back from a QVariant property.
struct StoredHandler {
    EventHandler fn;
};

// The single filter installed on every watched widget; created on the first Hook.
class LayerFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Program-wide state of the layer, reached only through Layer().
struct LayerState {
    LayerFilter* filter = nullptr;
    int nextNumber = 1;
    // Control number to widget; the destroyed signal removes a widget's entry, and the QPointer
    // reads null in between.
    QHash<int, QPointer<QWidget>> numbers;
    // Menu to the window its commands go to, set by SetCommandWindow and read by MenuWindow.
    QHash<const QMenu*, QPointer<QWidget>> menuWindows;

    // Drag detection: one for the program. The source stays remembered after disarming.
    bool dragArmed = false;
    // Remembered after the drag is disarmed so that EVENT_DROP can report the source's number.
    QPointer<QWidget> dragSource;
    // Press position in the source's client coordinates, the centre of the drag threshold square.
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

// Function-local static: made on first use and shared by the whole program.
LayerState& Layer() {
    static LayerState state;
    return state;
}

// Counts nesting, so an undo inside another undo keeps reports off until the outer one ends.
struct UndoScope {
    UndoScope() { ++Layer().undoing; }
    ~UndoScope() { --Layer().undoing; }
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;
};

bool ValidType(int type) {
    return type >= 0 && type <= 37 && type != 25 && type != 30;
}

// Example: command type 36 with item 5 gives "EVENT_36:5"; every other type ignores item, so type
// 17 gives "EVENT_17".
QByteArray HandlerKey(int type, int item) {
    QByteArray key("EVENT_");
    key += QByteArray::number(type);
    if (type == EVENT_COMMAND) {
        key += ':';
        key += QByteArray::number(item);
    }
    return key;
}

// item only matters for EVENT_COMMAND, where each command number has its own handler.
EventHandler HandlerOf(const QWidget* control, int type, int item = -1) {
    if (!control)
        return {};
    const QVariant value = control->property(HandlerKey(type, item).constData());
    return value.isValid() ? value.value<StoredHandler>().fn : EventHandler();
}

// Looks under item -1, so for EVENT_COMMAND it does not find the per-number handlers.
bool HasHandler(const QWidget* control, int type) {
    return control && control->property(HandlerKey(type, -1).constData()).isValid();
}

// A hooked control whose most derived part is already destroyed reports its class as a base
// class: from then on the layer leaves it alone.
bool BeingDestroyed(const QWidget* control) {
    // Hook stored the meta-object of the most derived class. While a base destructor runs, the
    // virtual metaObject() answers the base's, so the two differ.
    const QVariant hooked = control->property(HOOK_KEY);
    return hooked.isValid() &&
           hooked.value<quintptr>() != reinterpret_cast<quintptr>(control->metaObject());
}

// A top-level control is its own receiving window.
QWidget* ReceivingWindow(QWidget* child) {
    QWidget* parent = child->parentWidget();
    return parent ? parent : child;
}

// Only the exact viewport of a scroll area counts, not any of its other children.
QAbstractScrollArea* ScrollAreaOfViewport(const QObject* object) {
    auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

// Walks up to the nearest scroll-area ancestor and stops there; the bar counts only when it is
// that area's horizontal or vertical bar.
QAbstractScrollArea* ScrollAreaOfBar(const QWidget* widget) {
    if (!qobject_cast<const QScrollBar*>(widget))
        return nullptr;
    for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area->horizontalScrollBar() == widget || area->verticalScrollBar() == widget
                       ? area
                       : nullptr;
    return nullptr;
}

QTabWidget* TabWidgetOfBar(const QWidget* widget) {
    if (!qobject_cast<const QTabBar*>(widget))
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget());
    return tabs && tabs->tabBar() == widget ? tabs : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Records and firing

struct Dispatch {
    // handled: some handler was called for this record; R: that handler's answer, 0 when none.
    EventRecord rec;
    bool handled = false;
    int R = 0;
};

// Resets the whole record; defaultWindow starts as the receiving window, so default processing is
// possible unless a caller clears it.
void Begin(Dispatch& d, QWidget* receiving, int message, QEvent* event = nullptr,
           QObject* receiver = nullptr, EventOwnHandling* own = nullptr) {
    d.rec = EventRecord();
    d.rec.control = receiving;
    d.rec.defaultWindow = receiving;
    d.rec.message = message;
    d.rec.event = event;
    d.rec.receiver = receiver;
    d.rec.own = own;
}

// Where the pointer is: the position of the pointer event being delivered, else the cursor's.
QPoint PointerGlobal(const EventRecord& r) {
    // Pointer events carry their own global position; a drop's position is local to the receiver.
    // Anything else falls back to the live cursor.
    if (r.event) {
        if (auto* point = dynamic_cast<QSinglePointEvent*>(r.event))
            return point->globalPosition().toPoint();
        if (auto* menu = dynamic_cast<QContextMenuEvent*>(r.event))
            return menu->globalPos();
        if (auto* drop = dynamic_cast<QDropEvent*>(r.event))
            if (auto* widget = qobject_cast<QWidget*>(r.receiver))
                return widget->mapToGlobal(drop->position().toPoint());
    }
    return QCursor::pos();
}

// The EVENT_ANY handler takes precedence over the type's own handler, but never for
// EVENT_UNHANDLED records. Commands are looked up by their number in data1. Without a handler the
// record is left as it is, handled stays false and defaultValue is returned.
int Fire(Dispatch& d, int defaultValue) {
    EventRecord& r = d.rec;
    EventHandler handler;
    if (r.type != EVENT_UNHANDLED)
        handler = HandlerOf(r.control, EVENT_ANY);
    if (!handler)
        handler = HandlerOf(r.control, r.type, r.type == EVENT_COMMAND ? r.data1 : -1);
    if (!handler)
        return defaultValue;
    // Only a handler can see the position, so it is taken just before the call.
    if (r.type > EVENT_BUTTONUP) {
        const QPoint p = ClientWidget(r.control)->mapFromGlobal(PointerGlobal(r));
        r.x = p.x();
        r.y = p.y();
    }
    d.handled = true;
    return handler(r);
}

// The unhandled path: true when an EVENT_UNHANDLED handler answered, its value in *value.
bool OfferUnhandled(Dispatch& d, QWidget* receiving, int* value) {
    d.rec.control = receiving;
    d.rec.originalType = d.rec.type;
    d.rec.type = EVENT_UNHANDLED;
    *value = Fire(d, 0);
    return d.handled;
}

// Ends a message that has no Qt event of its own, and gives its result.
intptr_t Complete(Dispatch& d, QWidget* receiving, intptr_t standard, intptr_t alternative) {
    if (!d.handled) {
        int value = 0;
        if (OfferUnhandled(d, receiving, &value))
            return value;
        CallDefaultProcessing(&d.rec);
        d.R = 0;
    }
    if (d.R == 0)
        return d.rec.defaultDone ? d.rec.defaultResult : standard;
    return d.R == 2 ? alternative : standard;
}

// Filled by brace initialisation in declaration order: control, type, standard, alternative,
// message, receiving, unhandledPath.
struct Note {
    QWidget* control = nullptr;
    int type = 0;
    intptr_t standard = 0;
    intptr_t alternative = 0;
    int message = EVENT_MESSAGE_NOTIFY;
    QWidget* receiving = nullptr; // default: the control's parent
    bool unhandledPath = true;    // false: the handler's value is returned at once
};

// A notification of a child control (or a command) to its window.
intptr_t Notify(const Note& n, const std::function<void(EventRecord&)>& fill = {}) {
    // The handler is looked up on the notifying control itself, while its window stays the
    // receiving window and default window. Callers read a nonzero result as a refusal: with
    // standard 0 and alternative 1 that is an answer of 2, or a nonzero EVENT_UNHANDLED answer.
    if (!n.control || BeingDestroyed(n.control))
        return n.standard;
    QWidget* receiving = n.receiving ? n.receiving : ReceivingWindow(n.control);
    Dispatch d;
    Begin(d, receiving, n.message);
    d.rec.control = n.control;
    d.rec.type = n.type;
    if (fill)
        fill(d.rec);
    d.R = Fire(d, d.R);
    // Such reports skip the unhandled handler and default processing; 0 comes back when no handler
    // exists.
    if (!n.unhandledPath)
        return d.R;
    return Complete(d, receiving, n.standard, n.alternative);
}

// A message the layer derives from a Qt event (set-cursor, erase, size query, ...): it has no
// own handling of its own.
void DerivedMessage(QWidget* control, QObject* receiver, QEvent* event, int message, int type,
                    intptr_t lParam = 0) {
    Dispatch d;
    Begin(d, control, message, event, receiver);
    d.rec.type = type;
    d.rec.lParam = lParam;
    d.R = Fire(d, d.R);
    Complete(d, control, 0, 1);
}

// ---------------------------------------------------------------------------------------------
// Item views

struct ViewAccess : QAbstractItemView {
    static void InitOption(const QAbstractItemView* view, QStyleOptionViewItem* option) {
        (view->*(&ViewAccess::initViewItemOption))(option);
    }
};

// The same access to the protected initStyleOption of a styled delegate.
struct DelegateAccess : QStyledItemDelegate {
    static void InitOption(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option,
                           const QModelIndex& index) {
        (delegate->*(&DelegateAccess::initStyleOption))(option, index);
    }
};

// The same access to the protected viewportEvent, so that the layer can run a viewport's handling
// the way the scroll area does.
struct AreaAccess : QAbstractScrollArea {
    static bool ViewportEvent(QAbstractScrollArea* area, QEvent* event) {
        return (area->*(&AreaAccess::viewportEvent))(event);
    }
};

// The value a handler sees for an item is its Qt::UserRole integer; 0 for an invalid index.
int ItemValue(const QModelIndex& index) {
    return index.isValid() ? index.data(Qt::UserRole).toInt() : 0;
}

// 2 for checked, 1 for unchecked and for partially checked.
int CheckImage(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? 2 : 1;
}

// Builds the style option the view would paint the item with, then asks the style where the check
// box lies; only a press inside that box counts.
bool HitsCheckIndicator(QTreeView* tree, const QPoint& pos, QModelIndex* hit) {
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem option;
    ViewAccess::InitOption(tree, &option);
    option.rect = tree->visualRect(index);
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(tree->itemDelegateForIndex(index)))
        DelegateAccess::InitOption(delegate, &option, index);
    const QRect box =
        tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    if (!box.contains(pos))
        return false;
    *hit = index;
    return true;
}

// A std::set, so each row appears once although a selected row has an index for every column, in
// ascending order.
std::set<int> RowsOf(const QItemSelection& selection) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes())
        rows.insert(index.row());
    return rows;
}

// A refusal expands or collapses the item back. That emits the opposite signal, which the undoing
// check at the top swallows.
void ReportTreeExpand(QTreeView* tree, const QModelIndex& index, bool expanded) {
    if (Layer().undoing)
        return;
    QPointer<QTreeView> guard(tree);
    const intptr_t refused = Notify({tree, EVENT_TREEEXPAND, 0, 1}, [&](EventRecord& r) {
        r.data1 = ItemValue(index);
        r.data2 = expanded ? 2 : 1;
    });
    if (refused && guard) {
        UndoScope undo;
        tree->setExpanded(index, !expanded);
    }
}

// 1 when a button is down (live, or in the last mouse event seen), 2 when the view has focus (the
// keyboard), otherwise 0.
int SelectionAction(QWidget* view) {
    if ((QGuiApplication::mouseButtons() | Layer().buttons) != Qt::NoButton)
        return 1;
    return view->hasFocus() ? 2 : 0;
}

// EVENT_SELECTIONCHANGING comes first; a refusal makes the previous item current again under
// UndoScope and stops there. Otherwise EVENT_SELECTIONCHANGED follows with the same data.
void ReportTreeSelection(QTreeView* tree, const QModelIndex& current, const QModelIndex& previous) {
    if (Layer().undoing)
        return;
    QPointer<QTreeView> guard(tree);
    const int action = SelectionAction(tree);
    auto fill = [&](EventRecord& r) {
        r.data1 = ItemValue(current);
        r.data2 = action;
    };
    if (Notify({tree, EVENT_SELECTIONCHANGING, 0, 1}, fill)) {
        if (guard && tree->selectionModel()) {
            UndoScope undo;
            tree->selectionModel()->setCurrentIndex(previous,
                                                    QItemSelectionModel::ClearAndSelect);
        }
        return;
    }
    if (guard)
        Notify({tree, EVENT_SELECTIONCHANGED, 0, 1}, fill);
}

// A refusal flips that one row back: deselected again if it was just selected, reselected
// otherwise.
void ReportRowChange(QAbstractItemView* view, int row, bool selected) {
    QPointer<QAbstractItemView> guard(view);
    auto fill = [&](EventRecord& r) {
        r.data1 = row;
        r.data2 = selected ? 1 : 0;
    };
    if (Notify({view, EVENT_SELECTIONCHANGING, 0, 1}, fill)) {
        if (guard && view->selectionModel() && view->model()) {
            UndoScope undo;
            view->selectionModel()->select(
                view->model()->index(row, 0, view->rootIndex()),
                (selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                    QItemSelectionModel::Rows);
        }
        return;
    }
    if (guard)
        Notify({view, EVENT_SELECTIONCHANGED, 0, 1}, fill);
}

// Only changes that include the check state role count, and only checkable items in the first
// changed column. data2 is the image before the change (3 - now): a box just checked has now 2 and
// reports 1, as a left press reports the image it found. A refusal writes the opposite state back
// under UndoScope.
void ReportCheckChanges(QAbstractItemView* view, const QModelIndex& topLeft,
                        const QModelIndex& bottomRight, const QList<int>& roles) {
    if (Layer().undoing || !roles.contains(Qt::CheckStateRole))
        return;
    QPointer<QAbstractItemView> guard(view);
    for (int row = topLeft.row(); row <= bottomRight.row() && guard; ++row) {
        const QModelIndex index = topLeft.sibling(row, topLeft.column());
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            continue;
        const int now = CheckImage(index);
        const intptr_t refused =
            Notify({view, EVENT_CHECKSTATE, 0, 1}, [&](EventRecord& r) {
                r.data1 = row;
                r.data2 = 3 - now;
            });
        if (refused && guard && view->model()) {
            UndoScope undo;
            view->model()->setData(index, now == 2 ? Qt::Unchecked : Qt::Checked,
                                   Qt::CheckStateRole);
        }
    }
}

// In-place label editing of a tree, reported at its beginning and end.
class LabelEditDelegate final : public QStyledItemDelegate {
public:
    // Escape closes an editor with RevertModelCache without calling setModelData; that case still
    // gets an end report without text, and its answer is ignored. Editors that committed are
    // skipped, so an edit ends with one report.
    explicit LabelEditDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {
        connect(this, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                    if (hint != QAbstractItemDelegate::RevertModelCache || !editor || !tree_ ||
                        editor->property("EVENT_committed").toBool())
                        return;
                    const int value = editor->property("EVENT_item").toInt();
                    Notify({tree_, EVENT_LABELEDIT, 1, 0}, [&](EventRecord& r) {
                        r.data1 = value;
                        r.data2 = LABELEDIT_END;
                    });
                });
    }

    // An answer of 2 to the begin report, or a nonzero unhandled answer, cancels the edit: no
    // editor is made. The item's value is stored on the editor for the end report of an escape.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!tree_)
            return nullptr;
        const intptr_t cancel = Notify({tree_, EVENT_LABELEDIT, 0, 1}, [&](EventRecord& r) {
            r.data1 = ItemValue(index);
            r.data2 = LABELEDIT_BEGIN;
        });
        if (cancel)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->setProperty("EVENT_item", ItemValue(index));
        return editor;
    }

    // Marked committed first, so that the following closeEditor does not report a second end.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        editor->setProperty("EVENT_committed", true);
        if (!tree_)
            return;
        QString label;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            label = line->text();
        else
            label = editor->metaObject()->userProperty().read(editor).toString();
        const intptr_t accept = Notify({tree_, EVENT_LABELEDIT, 1, 0}, [&](EventRecord& r) {
            r.data1 = ItemValue(index);
            r.data2 = LABELEDIT_END;
            r.text = label;
        });
        // With standard 1 and alternative 0, an answer of 2 keeps the old label; any other answer
        // stores the new one.
        if (accept)
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QPointer<QTreeView> tree_;
};

// Recurses into the children, so a whole inserted subtree becomes editable.
void MakeEditable(QTreeWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (int i = 0; i < item->childCount(); ++i)
        MakeEditable(item->child(i));
}

void SwitchOnLabelEditing(QTreeView* tree) {
    // The property makes the switch happen once per tree.
    if (tree->property("EVENT_labels").isValid())
        return;
    tree->setProperty("EVENT_labels", true);
    tree->setEditTriggers(tree->editTriggers() | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    // Another program-made delegate keeps its own editing; the standard one is replaced.
    QAbstractItemDelegate* current = tree->itemDelegate();
    // An exact type match: a subclass of QStyledItemDelegate is left in place and gets no label
    // reports.
    if (current && typeid(*current) == typeid(QStyledItemDelegate))
        tree->setItemDelegate(new LabelEditDelegate(tree));
    // Items of a tree widget need the editable flag: existing ones get it now, and rows inserted
    // later get it through rowsInserted.
    if (auto* widget = qobject_cast<QTreeWidget*>(tree)) {
        for (QTreeWidgetItemIterator it(widget); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
        QObject::connect(widget->model(), &QAbstractItemModel::rowsInserted, widget,
                         [widget](const QModelIndex& parent, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 if (QTreeWidgetItem* item = widget->itemFromIndex(
                                         widget->model()->index(row, 0, parent)))
                                     MakeEditable(item);
                         });
    }
}

// ---------------------------------------------------------------------------------------------
// Tabs, links, labels: the notifications a control sends while it handles its own input

QWidget* TabControlOf(QTabBar* bar) {
    if (QTabWidget* tabs = TabWidgetOfBar(bar))
        return tabs;
    return bar;
}

// The tab a press or key is about to select, or -1 when it selects none.
int TabAboutToChange(QTabBar* bar, QEvent* event, int* how) {
    // how is 1 for a press and 2 for a key. Example: three tabs with the third current: Key_Right
    // gives -1, Key_Home gives 0. Pressing the current tab or empty space gives -1.
    const int current = bar->currentIndex();
    const int count = bar->count();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return -1;
        const int tab = bar->tabAt(mouse->position().toPoint());
        *how = 1;
        return tab >= 0 && tab != current ? tab : -1;
    }
    if (event->type() == QEvent::KeyPress) {
        *how = 2;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
            return current > 0 ? current - 1 : -1;
        case Qt::Key_Right:
            return current < count - 1 ? current + 1 : -1;
        case Qt::Key_End:
            return current < count - 1 ? count - 1 : -1;
        case Qt::Key_Home:
            return current > 0 ? 0 : -1;
        default:
            return -1;
        }
    }
    return -1;
}

// Right after a change made with the left button, data1 is the tab under the last pointer position
// seen; otherwise it is the current index, with data2 2. The handler's answer is not used.
void ReportTabChanged(QTabBar* bar) {
    if (!bar)
        return;
    const bool left = ((QGuiApplication::mouseButtons() | Layer().buttons) & Qt::LeftButton);
    Notify({TabControlOf(bar), EVENT_SELECTIONCHANGED, 0, 0, EVENT_MESSAGE_NOTIFY, nullptr, false},
           [&](EventRecord& r) {
               if (left) {
                   r.data1 = bar->tabAt(bar->mapFromGlobal(Layer().pointerGlobal));
                   r.data2 = 1;
               } else {
                   r.data1 = bar->currentIndex();
                   r.data2 = 2;
               }
           });
}

// Collects, within the block under the pointer, runs of adjacent fragments that carry the same
// href as the point. A run is kept once a following fragment outside it closes it while the
// position lies inside it, or when the block ends. first and end are document positions, text is
// the run's text. Returns false without a link under the point.
bool LinkAt(QTextEdit* edit, const QPoint& pos, int* first, int* end, QString* text) {
    const QString href = edit->anchorAt(pos);
    if (href.isEmpty())
        return false;
    const QTextCursor cursor = edit->cursorForPosition(pos);
    const int at = cursor.position();
    const QTextBlock block = cursor.block();
    int runStart = -1;
    int runEnd = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!(format.isAnchor() && format.anchorHref() == href)) {
            if (runStart >= 0 && at >= runStart && at <= runEnd)
                break;
            runStart = -1;
            continue;
        }
        if (runStart < 0 || fragment.position() != runEnd)
            runStart = fragment.position();
        runEnd = fragment.position() + fragment.length();
    }
    if (runStart < 0)
        return false;
    *first = runStart;
    *end = runEnd;
    *text = block.text().mid(runStart - block.position(), runEnd - runStart);
    return true;
}

// Only the viewport of a QTextEdit that has an EVENT_LINKCLICK handler (LINKS_KEY set) qualifies.
QTextEdit* LinkControlOf(QObject* receiver) {
    auto* edit = qobject_cast<QTextEdit*>(ScrollAreaOfViewport(receiver));
    return edit && edit->property(LINKS_KEY).isValid() ? edit : nullptr;
}

bool IsButtonEvent(QEvent* event, QEvent::Type type, Qt::MouseButtons buttons) {
    return event->type() == type && (static_cast<QMouseEvent*>(event)->button() & buttons);
}

// Whether the layer itself must run a control's own handling of `event` (because the control
// reports something from inside it), instead of letting Qt deliver it.
bool OwnHandlingHasReports(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (receiver == Layer().refusedCheckRelease && type == QEvent::MouseButtonRelease)
        return true;
    if (qobject_cast<QTabBar*>(receiver) &&
        (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        return true;
    if (LinkControlOf(receiver) && type == QEvent::MouseButtonPress)
        return true;
    return qobject_cast<QLabel*>(receiver) && type == QEvent::MouseButtonRelease;
}

// done is set first, so Conclude and CallDefaultProcessing see the handling as run even when a
// report stops it early. Reports made before the control acts can stop it; then the event is
// accepted and 1 is returned. Otherwise the control handles the event, and a label click is
// reported afterwards.
intptr_t RunOwnHandling(EventOwnHandling& own) {
    QPointer<QObject> receiver = own.receiver;
    QEvent* event = own.event;
    if (!receiver || !event)
        return 0;
    own.done = true;
    auto& layer = Layer();

    // Reports made before the control acts, which may stop it.
    if (receiver == layer.refusedCheckRelease &&
        IsButtonEvent(event, QEvent::MouseButtonRelease, Qt::LeftButton)) {
        // Cleared so that only the one release after the refusal is swallowed.
        layer.refusedCheckRelease = nullptr;
        event->accept();
        return own.result = 1;
    }
    if (auto* bar = qobject_cast<QTabBar*>(receiver.data())) {
        int how = 0;
        const int tab = TabAboutToChange(bar, event, &how);
        if (tab >= 0) {
            const intptr_t r = Notify({TabControlOf(bar), EVENT_SELECTIONCHANGING, 0, 1,
                                       EVENT_MESSAGE_NOTIFY, nullptr, false},
                                      [&](EventRecord& rec) {
                                          rec.data1 = tab;
                                          rec.data2 = how;
                                      });
            // Answer 2 stops the tab change, as does the bar being deleted by the handler.
            if (r == 2 || !receiver) {
                event->accept();
                return own.result = 1;
            }
        }
    }
    if (QTextEdit* edit = LinkControlOf(receiver);
        edit && IsButtonEvent(event, QEvent::MouseButtonPress, Qt::LeftButton | Qt::RightButton)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        int first = 0;
        int end = 0;
        QString text;
        if (LinkAt(edit, mouse->position().toPoint(), &first, &end, &text)) {
            const intptr_t skip = Notify({edit, EVENT_LINKCLICK, 0, 1}, [&](EventRecord& r) {
                r.button = mouse->button() == Qt::RightButton ? 2 : 0;
                r.data1 = first;
                r.data2 = end;
                r.text = text;
            });
            // An answer of 2, or a nonzero unhandled answer, keeps the text control from seeing
            // the press.
            if (skip || !receiver) {
                event->accept();
                return own.result = 1;
            }
        }
    }

    bool result = false;
    // Qt routes viewport events through the scroll area's viewportEvent; that is tried first, and
    // the viewport's own event() only when it does not handle the event.
    if (QAbstractScrollArea* area = ScrollAreaOfViewport(receiver))
        result = AreaAccess::ViewportEvent(area, event);
    if (!result && receiver)
        result = receiver->event(event);

    // A label reports a click once its own handling of the release is done.
    if (auto* label = qobject_cast<QLabel*>(receiver.data());
        label && IsButtonEvent(event, QEvent::MouseButtonRelease, Qt::LeftButton) &&
        label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
        Notify({label, EVENT_BUTTONCLICK}, [&](EventRecord& r) {
            r.button = 0;
            r.data1 = std::max(0, CommandNumber(label));
        });
    own.result = result ? 1 : 0;
    return own.result;
}

// ---------------------------------------------------------------------------------------------
// Qt events of hooked controls

enum class Area { Client, NonClient };

// control: the hooked widget the event is reported for; area: where on it the event happened.
struct Target {
    QWidget* control = nullptr;
    Area area = Area::Client;
    bool part = false; // the event arrived at a part of the control (viewport, scroll bar, tab bar)
};

// Order: the widget itself if hooked (a hooked scroll area's own events are non-client, since its
// viewport is the client area), then the viewport, a scroll bar or a tab bar of a hooked owner. An
// empty target means the filter ignores the widget.
Target TargetOf(QWidget* widget) {
    if (IsHooked(widget))
        return {widget, qobject_cast<QAbstractScrollArea*>(widget) ? Area::NonClient : Area::Client,
                false};
    if (QAbstractScrollArea* area = ScrollAreaOfViewport(widget); area && IsHooked(area))
        return {area, Area::Client, true};
    if (QAbstractScrollArea* area = ScrollAreaOfBar(widget); area && IsHooked(area))
        return {area, Area::NonClient, true};
    if (QTabWidget* tabs = TabWidgetOfBar(widget); tabs && IsHooked(tabs))
        return {tabs, Area::Client, true};
    return {};
}

// Qt's own object machinery, not messages of a window.
bool IsMachinery(QEvent::Type type) {
    switch (type) {
    case QEvent::Timer:
    case QEvent::MetaCall:
    case QEvent::DeferredDelete:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::DynamicPropertyChange:
    case QEvent::ThreadChange:
    case QEvent::Polish:
    case QEvent::PolishRequest:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::ParentAboutToChange:
    case QEvent::ParentChange:
    case QEvent::Create:
    case QEvent::Destroy:
        return true;
    default:
        return false;
    }
}

// The events a part of a control reports as the control's.
bool PartReports(const Target& t, QWidget* receiver, QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return t.area == Area::Client;
    case QEvent::Paint:
    case QEvent::Resize:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return receiver == ClientWidget(t.control);
    default:
        return false;
    }
}

// Maps through global coordinates when the event arrived at a part other than the client widget.
QPoint ToClient(QWidget* receiver, QWidget* control, const QPoint& local) {
    QWidget* client = ClientWidget(control);
    return receiver == client ? local : client->mapFromGlobal(receiver->mapToGlobal(local));
}

bool HasLocalFiles(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

// What happens to an event the filter swallows: Close is ignored so the window stays open; input
// is accepted so it does not travel on to the parent; anything else is left as it is.
void FilterOut(QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        event->ignore();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        event->accept();
        break;
    default:
        break;
    }
}

// The end of a Qt event's dispatch: whether the filter keeps the event from Qt's delivery.
bool Conclude(EventOwnHandling& own, bool ownHandlingWanted) {
    if (own.done || !own.receiver)
        return true;
    if (ownHandlingWanted) {
        if (OwnHandlingHasReports(own.receiver, own.event)) {
            RunOwnHandling(own);
            return true;
        }
        return false;
    }
    FilterOut(own.event);
    return true;
}

// Steps 3 and 4 for a Qt event: true when no handler at all answered, so the control's own
// handling is wanted.
bool NoHandlerAnswered(Dispatch& d, QWidget* receiving) {
    // An answer from the control's handler settles it; otherwise the window's EVENT_UNHANDLED
    // handler gets its turn.
    if (d.handled)
        return false;
    int value = 0;
    return !OfferUnhandled(d, receiving, &value);
}

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::MiddleButton:
        return 1;
    case Qt::RightButton:
        return 2;
    default:
        return -1;
    }
}

bool MouseMessage(QWidget* receiver, const Target& t, QMouseEvent* mouse, EventOwnHandling& own) {
    auto& layer = Layer();
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    const bool nonClient = t.area == Area::NonClient;
    // Non-client positions are global; client positions are relative to the control's client
    // widget.
    const QPoint pos = nonClient ? mouse->globalPosition().toPoint()
                                 : ToClient(receiver, control, mouse->position().toPoint());
    const int button = ButtonNumber(mouse->button());

    // A set-cursor message precedes every client press and every move with no button down and no
    // drag armed. Its handler may delete the receiver, which ends the dispatch.
    if (!nonClient && (mouse->type() == QEvent::MouseButtonPress ||
                       (mouse->type() == QEvent::MouseMove && !layer.dragArmed &&
                        mouse->buttons() == Qt::NoButton))) {
        DerivedMessage(control, receiver, mouse, EVENT_MESSAGE_SETCURSOR, EVENT_SETCURSOR,
                       mouse->type());
        if (!guard)
            return true;
    }

    Dispatch d;
    Begin(d, control, mouse->type(), mouse, receiver, &own);
    EventRecord& r = d.rec;
    // Buttons and modifiers are both bit flags and are combined into one value.
    r.wParam = int(mouse->buttons()) | int(mouse->modifiers());
    auto set = [&](int type, int buttonNumber) {
        r.type = type;
        r.button = buttonNumber;
        r.x = pos.x();
        r.y = pos.y();
        // data2 tells the handler whether the event was non-client (1) or in the client area (0).
        r.data2 = nonClient ? 1 : 0;
    };

    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        if (button < 0)
            break;
        if (button == 0) {
            auto* tree = qobject_cast<QTreeView*>(control);
            QModelIndex hit;
            // A left press on a tree's check box is reported as EVENT_CHECKSTATE first, with the
            // image found there. defaultWindow is cleared, so the handler cannot run the press's
            // handling from here. An answer of 2 refuses and marks the receiver, so that its next
            // left release, where Qt toggles, is swallowed.
            if (!nonClient && tree && HasHandler(control, EVENT_CHECKSTATE) &&
                HitsCheckIndicator(tree, pos, &hit)) {
                r.type = EVENT_CHECKSTATE;
                r.data1 = ItemValue(hit);
                r.data2 = CheckImage(hit);
                r.defaultWindow = nullptr;
                d.R = Fire(d, d.R);
                if (d.R == 2)
                    layer.refusedCheckRelease = receiver;
                if (!guard)
                    return true;
            }
            // The button-down report follows only without a check report or when it answered 0 or
            // 1.
            if (d.R == 0 || d.R == 1) {
                // Cleared so that whether the button-down is answered, not the check report,
                // decides the control's own handling.
                d.handled = false;
                r.defaultWindow = control;
                set(EVENT_BUTTONDOWN, 0);
                d.R = Fire(d, d.R);
            }
            // Armed whatever the handlers answered, for every left client press on a control with
            // a drag-start handler.
            if (!nonClient && HasHandler(control, EVENT_DRAGSTART)) {
                layer.dragArmed = true;
                layer.dragSource = control;
                layer.dragX0 = pos.x();
                layer.dragY0 = pos.y();
            }
        } else {
            set(EVENT_BUTTONDOWN, button);
            d.R = Fire(d, d.R);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (button < 0)
            break;
        // A left release always disarms a pending drag.
        if (button == 0)
            layer.dragArmed = false;
        set(EVENT_BUTTONUP, button);
        d.R = Fire(d, d.R);
        break;
    case QEvent::MouseButtonDblClick:
        if (button < 0)
            break;
        set(EVENT_DOUBLECLICK, button);
        d.R = Fire(d, d.R);
        break;
    case QEvent::MouseMove:
        if (layer.dragArmed) {
            if (!(mouse->buttons() & Qt::LeftButton)) {
                // The release went elsewhere: this move stands in for it.
                layer.dragArmed = false;
                set(EVENT_BUTTONUP, 0);
                d.R = Fire(d, d.R);
            } else if (!QRect(layer.dragX0 - 15, layer.dragY0 - 15, 30, 30).contains(pos)) {
                layer.dragArmed = false;
                set(EVENT_DRAGSTART, 0);
                r.data2 = -1;
                r.defaultWindow = nullptr;
                // The drag-start answer is not used; the move is swallowed in any case.
                Fire(d, d.R);
                if (guard)
                    FilterOut(mouse);
                return true;
            }
        } else {
            set(EVENT_MOUSEMOVE, -1);
            d.R = Fire(d, d.R);
        }
        break;
    default:
        break;
    }
    if (!guard)
        return true;
    return Conclude(own, NoHandlerAnswered(d, control));
}

bool KeyMessage(QWidget* receiver, const Target& t, QKeyEvent* key, EventOwnHandling& own) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    Dispatch d;
    Begin(d, control, key->type(), key, receiver, &own);
    EventRecord& r = d.rec;
    r.wParam = key->key();
    r.lParam = int(key->modifiers());
    // Releases become EVENT_KEYUP and end there, without the press's check or character reports.
    if (key->type() == QEvent::KeyRelease) {
        r.type = EVENT_KEYUP;
        d.R = Fire(d, d.R);
        return guard ? Conclude(own, NoHandlerAnswered(d, control)) : true;
    }

    auto* tree = qobject_cast<QTreeView*>(control);
    // Space on a checkable current item of a tree with a check handler is reported as a check
    // change first, with default processing kept out of reach.
    if (tree && key->key() == Qt::Key_Space && HasHandler(control, EVENT_CHECKSTATE)) {
        const QModelIndex current = tree->currentIndex();
        if (current.isValid() && (current.flags() & Qt::ItemIsUserCheckable)) {
            r.type = EVENT_CHECKSTATE;
            r.data1 = ItemValue(current);
            r.data2 = CheckImage(current);
            r.defaultWindow = nullptr;
            d.R = Fire(d, d.R);
            if (!guard)
                return true;
        }
    }
    // Key-down is reported only without a check report or when it answered 0 or 1; handled is
    // cleared so that its own answer counts.
    if (d.R == 0 || d.R == 1) {
        d.handled = false;
        r.type = EVENT_KEYDOWN;
        r.defaultWindow = control;
        d.R = Fire(d, d.R);
        if (!guard)
            return true;
    }
    // Taken before the character message, so that only the key-down answers decide whether Qt
    // delivers the key.
    const bool wanted = NoHandlerAnswered(d, control);
    if (!guard)
        return true;

    // The character the key typed is a message of its own; Qt handles key and character in one
    // event, so its default processing is the key press's own handling.
    const QString text = key->text();
    if (!text.isEmpty()) {
        // reuse makes the character's default processing return the key press's result if that
        // already ran, so the one Qt event is handled at most once.
        own.reuse = true;
        Dispatch c;
        Begin(c, control, EVENT_MESSAGE_CHAR, key, receiver, &own);
        c.rec.type = EVENT_CHAR;
        // The first code point of the typed text.
        c.rec.wParam = text.toUcs4().value(0);
        c.rec.lParam = int(key->modifiers());
        c.R = Fire(c, c.R);
        if (guard)
            NoHandlerAnswered(c, control);
        if (!guard)
            return true;
    }
    return Conclude(own, wanted);
}

bool DropMessage(QWidget* receiver, const Target& t, QDropEvent* drop, EventOwnHandling& own) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    const QPoint pos = ToClient(receiver, control, drop->position().toPoint());
    // Local files for a control that takes files: the layer accepts the drop itself and reports
    // EVENT_FILESDROPPED with the number of local URLs in data1. No own handling is passed, so the
    // control never sees the drop.
    if (control->property(FILES_KEY).isValid() && HasLocalFiles(drop->mimeData())) {
        // Dropped files are the layer's: the control's own drop handling does not see them.
        Dispatch d;
        Begin(d, control, drop->type(), drop, receiver, nullptr);
        d.rec.type = EVENT_FILESDROPPED;
        d.rec.button = 0;
        d.rec.data1 = 0;
        for (const QUrl& url : drop->mimeData()->urls())
            d.rec.data1 += url.isLocalFile() ? 1 : 0;
        d.R = Fire(d, d.R);
        if (guard)
            Complete(d, control, 0, 0);
        if (guard)
            drop->acceptProposedAction();
        return true;
    }
    // The toolkit's drag and drop: the control takes the drop first, then it is reported.
    RunOwnHandling(own);
    if (!guard)
        return true;
    Dispatch d;
    Begin(d, control, drop->type(), drop, receiver, nullptr);
    d.rec.defaultWindow = nullptr;
    d.rec.type = EVENT_DROP;
    d.rec.x = pos.x();
    d.rec.y = pos.y();
    d.rec.button = 0;
    d.rec.data1 = ControlNumber(Layer().dragSource);
    Fire(d, 0);
    return true;
}

bool DispatchQtEvent(QWidget* receiver, const Target& t, QEvent* event) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    EventOwnHandling own;
    own.receiver = receiver;
    own.control = control;
    own.event = event;

    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // Every mouse event of a watched widget updates the last buttons and pointer position that
        // SelectionAction and ReportTabChanged read.
        Layer().buttons = mouse->buttons();
        Layer().pointerGlobal = mouse->globalPosition().toPoint();
        return MouseMessage(receiver, t, mouse, own);
    }
    if (auto* key = dynamic_cast<QKeyEvent*>(event);
        key && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return KeyMessage(receiver, t, key, own);

    Dispatch d;
    Begin(d, control, event->type(), event, receiver, &own);
    EventRecord& r = d.rec;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        // Pointer tracking only: the control sees its enter and leave in any case.
        if (t.part)
            return false;
        r.defaultWindow = nullptr;
        if (event->type() == QEvent::Enter) {
            r.type = EVENT_MOUSEENTER;
            const QPoint local = dynamic_cast<QEnterEvent*>(event)
                                     ? static_cast<QEnterEvent*>(event)->position().toPoint()
                                     : control->mapFromGlobal(QCursor::pos());
            const QPoint pos = ToClient(receiver, control, local);
            r.x = pos.x();
            r.y = pos.y();
        } else {
            r.type = EVENT_MOUSELEAVE;
            r.x = -1;
            r.y = -1;
        }
        Fire(d, 0);
        return false;
    }
    case QEvent::Close:
        r.type = EVENT_CLOSE;
        break;
    case QEvent::FocusIn:
        r.type = EVENT_FOCUS;
        break;
    case QEvent::FocusOut:
        r.type = EVENT_LOSTFOCUS;
        break;
    // Only a change into the maximized or minimized state gets a type of its own. Any other change
    // keeps type 0 and reaches only EVENT_UNHANDLED.
    case QEvent::WindowStateChange: {
        auto* change = dynamic_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates before = change ? change->oldState() : Qt::WindowNoState;
        const Qt::WindowStates now = control->windowState();
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            r.type = EVENT_MAXIMIZE;
        else if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
            r.type = EVENT_MINIMIZE;
        break;
    }
    case QEvent::Move: {
        const QPoint p = static_cast<QMoveEvent*>(event)->pos();
        r.type = EVENT_MOVE;
        // x in the low 16 bits, y above: (10, 20) gives 10 + 20 * 65536.
        r.lParam = intptr_t(p.x()) + (intptr_t(p.y()) << 16);
        break;
    }
    case QEvent::Paint:
        // An erase-background message precedes each paint; its handler may delete the receiver.
        DerivedMessage(control, receiver, event, EVENT_MESSAGE_ERASEBACKGROUND,
                       EVENT_ERASEBACKGROUND);
        if (!guard)
            return true;
        r.type = EVENT_PAINT;
        break;
    case QEvent::Resize: {
        // A scroll area's size is that of its client area, which its viewport reports.
        if (receiver != ClientWidget(control))
            break;
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        DerivedMessage(control, receiver, event, EVENT_MESSAGE_MINMAXINFO, EVENT_MINMAXINFO);
        if (!guard)
            return true;
        r.type = EVENT_SIZE;
        r.lParam = intptr_t(size.width()) + (intptr_t(size.height()) << 16);
        break;
    }
    case QEvent::ContextMenu:
        r.type = EVENT_CONTEXTMENU;
        r.button = 2;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A drag with local files over a control that takes files is accepted by the layer and
        // kept from the control.
        if (control->property(FILES_KEY).isValid() &&
            HasLocalFiles(static_cast<QDropEvent*>(event)->mimeData())) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        return DropMessage(receiver, t, static_cast<QDropEvent*>(event), own);
    default:
        break;
    }
    // Events without a type of their own fire nothing here, but still reach the window's
    // EVENT_UNHANDLED handler with originalType 0.
    if (r.type != 0)
        d.R = Fire(d, d.R);
    if (!guard)
        return true;
    return Conclude(own, NoHandlerAnswered(d, control));
}

bool LayerFilter::eventFilter(QObject* watched, QEvent* event) {
    if (IsMachinery(event->type()) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Once a hooked widget is being destroyed, the filter removes itself from it and lets the
    // event pass.
    if (BeingDestroyed(widget)) {
        widget->removeEventFilter(this);
        return false;
    }
    const Target t = TargetOf(widget);
    // Parts pass on only the events PartReports lists for them.
    if (!t.control || (t.part && !PartReports(t, widget, event->type())))
        return false;
    return DispatchQtEvent(widget, t, event);
}

// ---------------------------------------------------------------------------------------------
// Hooking

void ConnectScroll(QAbstractSlider* slider, QWidget* control, QWidget* receiving) {
    // data1 is the slider's position at the time of the report. The record's control is the area
    // for its bars or the slider itself, and `receiving` is the area for its bars or null (the
    // slider's parent).
    auto report = [slider, control, receiving](int code) {
        Notify({control, EVENT_SCROLL, 0, 1, EVENT_MESSAGE_SCROLL, receiving},
               [&](EventRecord& r) {
                   r.data1 = slider->sliderPosition();
                   r.data2 = code;
               });
    };
    // Codes: 0 and 1 line back and forward, 2 and 3 page back and forward, 5 dragging, 6 start, 7
    // end; 4 comes from the thumb's release.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, control, [report](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return report(0);
        case QAbstractSlider::SliderSingleStepAdd:
            return report(1);
        case QAbstractSlider::SliderPageStepSub:
            return report(2);
        case QAbstractSlider::SliderPageStepAdd:
            return report(3);
        case QAbstractSlider::SliderMove:
            return report(5);
        case QAbstractSlider::SliderToMinimum:
            return report(6);
        case QAbstractSlider::SliderToMaximum:
            return report(7);
        default:
            return;
        }
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, control,
                     [report] { report(4); });
}

// Connects the signals of each kind of control to its notifications; one widget can match several
// of the checks.
void ConnectSignals(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QObject::connect(button, &QAbstractButton::clicked, w, [button] {
            Notify({button, EVENT_BUTTONCLICK}, [&](EventRecord& r) {
                r.button = 0;
                // data1 is the button's command number, or 0 when it has none.
                r.data1 = std::max(0, CommandNumber(button));
            });
        });
    auto textChange = [w] { Notify({w, EVENT_TEXTCHANGE}); };
    if (auto* line = qobject_cast<QLineEdit*>(w))
        QObject::connect(line, &QLineEdit::textChanged, w, textChange);
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        QObject::connect(edit, &QTextEdit::textChanged, w, textChange);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(edit, &QPlainTextEdit::textChanged, w, textChange);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        QObject::connect(combo, &QComboBox::activated, w,
                         [w] { Notify({w, EVENT_SELECTIONCHANGED}); });

    if (auto* tree = qobject_cast<QTreeView*>(w)) {
        QObject::connect(tree, &QTreeView::expanded, w,
                         [tree](const QModelIndex& i) { ReportTreeExpand(tree, i, true); });
        QObject::connect(tree, &QTreeView::collapsed, w,
                         [tree](const QModelIndex& i) { ReportTreeExpand(tree, i, false); });
        if (QItemSelectionModel* selection = tree->selectionModel())
            QObject::connect(selection, &QItemSelectionModel::currentChanged, w,
                             [tree](const QModelIndex& now, const QModelIndex& before) {
                                 ReportTreeSelection(tree, now, before);
                             });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // Table views report each row that changed; a row counts as deselected only when none of
        // its cells stays selected.
        const bool listView = qobject_cast<QTableView*>(w);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            if (listView)
                QObject::connect(
                    selection, &QItemSelectionModel::selectionChanged, w,
                    [view](const QItemSelection& selected, const QItemSelection& deselected) {
                        if (Layer().undoing)
                            return;
                        QPointer<QAbstractItemView> guard(view);
                        for (int row : RowsOf(deselected))
                            if (guard && !view->selectionModel()->isRowSelected(row, {}))
                                ReportRowChange(view, row, false);
                        for (int row : RowsOf(selected))
                            if (guard)
                                ReportRowChange(view, row, true);
                    });
            else if (qobject_cast<QListView*>(w))
                QObject::connect(selection, &QItemSelectionModel::selectionChanged, w, [w] {
                    if (!Layer().undoing)
                        Notify({w, EVENT_SELECTIONCHANGED});
                });
        }
        if (view->model())
            QObject::connect(view->model(), &QAbstractItemModel::dataChanged, w,
                             [view](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
                                 ReportCheckChanges(view, topLeft, bottomRight, roles);
                             });
    }

    // A tab widget reports through its own bar; a bare tab bar only when it is not a tab widget's
    // bar, whose changes the widget reports.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QTabBar* bar = tabs->tabBar();
        QObject::connect(tabs, &QTabWidget::currentChanged, w, [bar] { ReportTabChanged(bar); });
    } else if (auto* bar = qobject_cast<QTabBar*>(w); bar && !TabWidgetOfBar(bar)) {
        QObject::connect(bar, &QTabBar::currentChanged, w, [bar] { ReportTabChanged(bar); });
    }

    // Scroll bars of a scroll area are connected by Hook with the area as control instead.
    if (auto* slider = qobject_cast<QAbstractSlider*>(w); slider && !ScrollAreaOfBar(w))
        ConnectScroll(slider, w, nullptr);
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        QObject::connect(spin, &QSpinBox::valueChanged, w, [w](int value) {
            // A spin box change is reported like a released thumb: code 4 with the new value.
            Notify({w, EVENT_SCROLL, 0, 1, EVENT_MESSAGE_SCROLL}, [&](EventRecord& r) {
                r.data1 = value;
                r.data2 = 4;
            });
        });
}

void WatchPart(QWidget* part) {
    part->installEventFilter(Layer().filter);
    // Mouse tracking makes moves without a button down reach the filter too.
    part->setMouseTracking(true);
}

// Calling it again on a hooked widget does nothing. Numbers start at 1 and are never reused.
void Hook(QWidget* w) {
    if (!w || IsHooked(w))
        return;
    auto& layer = Layer();
    if (!layer.filter)
        layer.filter = new LayerFilter;
    // Taken while the object is whole, so that BeingDestroyed can tell when it is down to a base
    // class.
    w->setProperty(HOOK_KEY, QVariant::fromValue(reinterpret_cast<quintptr>(w->metaObject())));
    const int number = layer.nextNumber++;
    w->setProperty(NUMBER_KEY, number);
    layer.numbers.insert(number, w);
    QObject::connect(w, &QObject::destroyed, layer.filter,
                     [number] { Layer().numbers.remove(number); });
    w->installEventFilter(layer.filter);
    w->setMouseTracking(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        WatchPart(area->viewport());
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            WatchPart(bar);
            // Bar actions are reported as EVENT_SCROLL of the area, to the area itself.
            ConnectScroll(bar, area, area);
        }
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
        WatchPart(tabs->tabBar());
    ConnectSignals(w);
}

QWidget* EditOfComboBox(QWidget* control) {
    auto* combo = qobject_cast<QComboBox*>(control);
    // Only an editable combo box has a line edit that receives keys and context menus.
    return combo && combo->isEditable() ? combo->lineEdit() : nullptr;
}

// Walks up from a submenu through its parent menus: the first menu with a registered window
// decides. The first widget that is not a menu gives its top-level window.
QWidget* MenuWindow(QMenu* menu) {
    for (QWidget* w = menu; w; w = w->parentWidget()) {
        if (auto* m = qobject_cast<QMenu*>(w)) {
            if (QWidget* window = Layer().menuWindows.value(m))
                return window;
            continue;
        }
        return w->window();
    }
    return nullptr;
}

// Commands go only to hooked windows; the handler registered for the number is found through
// data1.
void DispatchCommand(QWidget* window, int number) {
    if (!window || !IsHooked(window))
        return;
    Notify({window, EVENT_COMMAND, 0, 0, EVENT_MESSAGE_COMMAND, window}, [&](EventRecord& r) {
        r.button = 0;
        r.data1 = number;
        r.wParam = number;
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------

int SetEventHandler(QWidget* control, int type, EventHandler handler, int item) {
    // Returns 0 and stores nothing when the control, handler or type is invalid or the control
    // does not fit the type; otherwise 1. A handler already stored under the same key is replaced.
    if (!control || !handler || !ValidType(type))
        return 0;
    QWidget* target = control;
    switch (type) {
    case EVENT_BUTTONCLICK:
        if (!qobject_cast<QAbstractButton*>(control))
            return 0;
        break;
    case EVENT_LINKCLICK:
        if (!qobject_cast<QTextEdit*>(control))
            return 0;
        control->setProperty(LINKS_KEY, true);
        break;
    case EVENT_FILESDROPPED:
        control->setProperty(FILES_KEY, true);
        control->setAcceptDrops(true);
        // Drops arrive at the client widget, so for a scroll area the viewport must accept them
        // too.
        ClientWidget(control)->setAcceptDrops(true);
        break;
    case EVENT_CONTEXTMENU:
    case EVENT_KEYDOWN:
    case EVENT_CHAR:
    case EVENT_KEYUP:
        // Key and context-menu handlers of an editable combo box go onto its line edit, which
        // receives those events.
        if (QWidget* edit = EditOfComboBox(control))
            target = edit;
        break;
    case EVENT_COMMAND:
        if (item < 0)
            return 0;
        break;
    case EVENT_TREEEXPAND:
        if (!qobject_cast<QTreeView*>(control))
            return 0;
        break;
    case EVENT_LABELEDIT:
        if (!qobject_cast<QTreeView*>(control))
            return 0;
        SwitchOnLabelEditing(static_cast<QTreeView*>(control));
        break;
    default:
        break;
    }
    target->setProperty(HandlerKey(type, type == EVENT_COMMAND ? item : -1).constData(),
                        QVariant::fromValue(StoredHandler{std::move(handler)}));
    // The parent receives the control's notifications and unhandled events, and must be hooked for
    // their default processing to run.
    Hook(target);
    Hook(target->parentWidget());
    // A drop handler also hooks the top-level window.
    if (type == EVENT_DROP)
        Hook(target->window());
    return 1;
}

EventHandler RemoveEventHandler(QWidget* control, int type, int item) {
    if (!control)
        return {};
    // Mirrors the redirection in SetEventHandler, so a key handler of an editable combo box is
    // found on its line edit.
    if (type >= EVENT_CONTEXTMENU && type <= EVENT_KEYUP)
        if (QWidget* edit = EditOfComboBox(control))
            control = edit;
    const QByteArray key = HandlerKey(type, type == EVENT_COMMAND ? item : -1);
    const QVariant value = control->property(key.constData());
    if (!value.isValid())
        return {};
    // Setting an invalid QVariant removes the dynamic property; the control stays hooked.
    control->setProperty(key.constData(), QVariant());
    return value.value<StoredHandler>().fn;
}

intptr_t CallDefaultProcessing(EventRecord* record) {
    // Does nothing and answers 0 without a hooked default window. Otherwise it marks the record
    // done and runs the Qt event's own handling, unless this is a later message of the same event
    // whose handling already ran; then the earlier result is returned. Notifications carry no own
    // handling and give 0.
    if (!record || !record->defaultWindow || !IsHooked(record->defaultWindow))
        return 0;
    record->defaultDone = 1;
    intptr_t result = 0;
    if (EventOwnHandling* own = record->own) {
        if (own->reuse && own->done)
            result = own->result;
        else
            result = RunOwnHandling(*own);
    }
    record->defaultResult = result;
    return result;
}

void SetCommandNumber(QObject* object, int number) {
    if (!object)
        return;
    // A negative number removes the command number; the trigger connection stays and then
    // dispatches nothing.
    if (number < 0) {
        object->setProperty(COMMAND_KEY, QVariant());
        return;
    }
    object->setProperty(COMMAND_KEY, number);
    // Connected once per object: the trigger reads the number when it fires, so changing the
    // number needs no new connection.
    if (object->property(CONNECTED_KEY).isValid())
        return;
    auto trigger = [object] {
        const int n = CommandNumber(object);
        if (n >= 0)
            DispatchCommand(CommandWindow(object), n);
    };
    if (auto* action = qobject_cast<QAction*>(object)) {
        QObject::connect(action, &QAction::triggered, action, trigger);
        object->setProperty(CONNECTED_KEY, true);
    } else if (auto* shortcut = qobject_cast<QShortcut*>(object)) {
        QObject::connect(shortcut, &QShortcut::activated, shortcut, trigger);
        object->setProperty(CONNECTED_KEY, true);
    }
}

int CommandNumber(const QObject* object) {
    if (!object)
        return -1;
    const QVariant value = object->property(COMMAND_KEY);
    return value.isValid() ? value.toInt() : -1;
}

void SetCommandWindow(QMenu* menu, QWidget* window) {
    if (!menu)
        return;
    auto& windows = Layer().menuWindows;
    // The destroyed connection is made only for the first registration of a menu; later calls only
    // replace the window.
    if (!windows.contains(menu))
        QObject::connect(menu, &QObject::destroyed, [menu] { Layer().menuWindows.remove(menu); });
    windows.insert(menu, window);
}

void PopupMenu(QMenu* menu, QWidget* window, const QPoint& globalPos) {
    if (!menu)
        return;
    SetCommandWindow(menu, window);
    menu->popup(globalPos);
}

QWidget* CommandWindow(QObject* object) {
    // A shortcut's commands go to its parent widget's top-level window.
    if (auto* shortcut = qobject_cast<QShortcut*>(object)) {
        QWidget* parent = qobject_cast<QWidget*>(shortcut->parent());
        return parent ? parent->window() : nullptr;
    }
    auto* action = qobject_cast<QAction*>(object);
    if (!action)
        return nullptr;
    // Search order: menus holding the action that have a registered window, then other widgets
    // holding it, then the action's parent chain, and finally the active window.
    const QList<QObject*> holders = action->associatedObjects();
    for (QObject* holder : holders)
        if (auto* menu = qobject_cast<QMenu*>(holder))
            if (QWidget* window = MenuWindow(menu))
                return window;
    for (QObject* holder : holders)
        if (auto* widget = qobject_cast<QWidget*>(holder); widget && !qobject_cast<QMenu*>(widget))
            return widget->window();
    for (QObject* p = action->parent(); p; p = p->parent()) {
        if (auto* menu = qobject_cast<QMenu*>(p))
            if (QWidget* window = MenuWindow(menu))
                return window;
        if (auto* widget = qobject_cast<QWidget*>(p); widget && !qobject_cast<QMenu*>(widget))
            return widget->window();
    }
    return QApplication::activeWindow();
}

QWidget* ClientWidget(QWidget* control) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return control;
}

bool IsHooked(const QWidget* control) {
    return control && control->property(HOOK_KEY).isValid();
}

int ControlNumber(const QWidget* control) {
    // 0 for null and for widgets that were never hooked.
    return control ? control->property(NUMBER_KEY).toInt() : 0;
}

QWidget* ControlFromNumber(int number) {
    // Null for unknown numbers and for controls already destroyed.
    return Layer().numbers.value(number);
}

void ResetEventLayer() {
    // Clears only the transient pointer, drag and undo state; numbers, handlers, menu windows and
    // the filter remain.
    LayerState& layer = Layer();
    layer.dragArmed = false;
    layer.dragSource = nullptr;
    layer.dragX0 = layer.dragY0 = 0;
    layer.buttons = Qt::NoButton;
    layer.pointerGlobal = QPoint();
    layer.refusedCheckRelease = nullptr;
    layer.undoing = 0;
}

QStringList DroppedFiles(const EventRecord& record) {
    QStringList files;
    // Only EVENT_FILESDROPPED records give files, and only their local ones.
    if (record.type != EVENT_FILESDROPPED)
        return files;
    if (auto* drop = dynamic_cast<QDropEvent*>(record.event); drop && drop->mimeData())
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}
