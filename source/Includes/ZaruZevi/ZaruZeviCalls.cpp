// The layer's public calls (ZaruZevi.h): setting and removing handlers, default processing,
// command numbers and windows, and the control numbers.
#include "ZaruZevi/ZaruZeviPrivate.h"

using namespace zaruzevi;

// Validates the type-specific cases first, so a refused registration changes nothing. The handler
// is stored as a dynamic property of `target`, which replaces any earlier handler with the same
// key. For a non-command type `item` is forced to -1, so it plays no part in the key.
int SetEventHandler(QWidget* control, int type, EventHandler handler, int item) {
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
        // These flags and accept-drops settings are never cleared by RemoveEventHandler. The
        // client widget is set too because a scroll area's viewport is what receives the drag
        // events.
        control->setProperty(FILES_KEY, true);
        control->setAcceptDrops(true);
        ClientWidget(control)->setAcceptDrops(true);
        break;
    case EVENT_CONTEXTMENU:
    case EVENT_KEYDOWN:
    case EVENT_CHAR:
    case EVENT_KEYUP:
        // For an editable combo box, key and context-menu handlers live on its line edit. Removal
        // therefore has to look on that same widget.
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
    // The parent is hooked as well, because a child's notifications arrive at the parent. A drop
    // handler also needs the top-level window hooked.
    Hook(target);
    Hook(target->parentWidget());
    if (type == EVENT_DROP)
        Hook(target->window());
    return 1;
}

EventHandler RemoveEventHandler(QWidget* control, int type, int item) {
    if (!control)
        return {};
    // Redirects to the combo box's line edit in the same way as registration, so the handler is
    // found where it was stored.
    if (type >= EVENT_CONTEXTMENU && type <= EVENT_KEYUP)
        if (QWidget* edit = EditOfComboBox(control))
            control = edit;
    const QByteArray key = HandlerKey(type, type == EVENT_COMMAND ? item : -1);
    const QVariant value = control->property(key.constData());
    if (!value.isValid())
        return {};
    // Setting an invalid QVariant deletes the dynamic property. The control stays hooked.
    control->setProperty(key.constData(), QVariant());
    return value.value<StoredHandler>().fn;
}

intptr_t CallDefaultProcessing(EventRecord* record) {
    if (!record || !record->defaultWindow || !IsHooked(record->defaultWindow))
        return 0;
    // `defaultDone` is set even when there is no own handling to run, in which case the result is
    // 0.
    record->defaultDone = 1;
    intptr_t result = 0;
    if (EventOwnHandling* own = record->own) {
        // With `reuse`, a finished own handling returns its cached result instead of running the
        // widget again. This is how a key-down and its character message share one handling.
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
    if (number < 0) {
        object->setProperty(COMMAND_KEY, QVariant());
        return;
    }
    object->setProperty(COMMAND_KEY, number);
    // Connects only once per object. The lambda reads the number at trigger time, so renumbering
    // takes effect and a removed number (-1) makes the trigger do nothing.
    if (object->property(CONNECTED_KEY).isValid())
        return;
    auto trigger = [object] {
        const int n = CommandNumber(object);
        if (n >= 0)
            DispatchCommand(CommandWindow(object), n);
    };
    if (auto* action = qobject_cast<QAction*>(object)) {
        // Using the action itself as the context object ends the connection when the action is
        // destroyed.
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
    // The destroyed connection is made only on the first insertion for a menu. Later calls just
    // replace its window.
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
    if (auto* shortcut = qobject_cast<QShortcut*>(object)) {
        QWidget* parent = qobject_cast<QWidget*>(shortcut->parent());
        return parent ? parent->window() : nullptr;
    }
    auto* action = qobject_cast<QAction*>(object);
    if (!action)
        return nullptr;
    // Lookup order for an action: a holding menu with a registered window, then the window of any
    // non-menu holder such as a tool bar, then the parent chain. The active window is the last
    // resort, which may be null.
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
    if (auto* window = qobject_cast<QMainWindow*>(control); window && window->centralWidget())
        return window->centralWidget();
    return control;
}

bool IsHooked(const QWidget* control) { return control && control->property(HOOK_KEY).isValid(); }

int ControlNumber(const QWidget* control) {
    // An unhooked control has no number property, and an invalid QVariant converts to 0.
    return control ? control->property(NUMBER_KEY).toInt() : 0;
}

QWidget* ControlFromNumber(int number) { return Layer().numbers.value(number); }

void ResetEventLayer() {
    // Only pointer, button, drag and check state are cleared. The control numbers, menu windows
    // and hooks are kept.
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
    if (record.type != EVENT_FILESDROPPED)
        return files;
    // Reads the live event, so this works only while the record's event exists. Non-local URLs are
    // skipped.
    if (auto* drop = dynamic_cast<QDropEvent*>(record.event); drop && drop->mimeData())
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}
