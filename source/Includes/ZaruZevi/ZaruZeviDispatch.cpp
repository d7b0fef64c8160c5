// The layer's records and their dispatch: handlers stored on controls, firing a record, the
// unhandled path and the notifications of child controls.
#include "ZaruZevi/ZaruZeviPrivate.h"

#include "Scroller/Scroller.h"

namespace zaruzevi {

LayerState& Layer() {
    static LayerState state;
    return state;
}

bool ValidType(int type) {
    // The numbers run in three blocks; the two gaps between them name no event.
    return (type >= EVENT_ANY && type <= EVENT_MINMAXINFO) ||
           (type >= EVENT_CONTEXTMENU && type <= EVENT_KEYUP) ||
           (type >= EVENT_BUTTONCLICK && type <= EVENT_LABELEDIT);
}

QByteArray HandlerKey(int type, int item) {
    QByteArray key("EVENT_");
    key += QByteArray::number(type);
    if (type == EVENT_COMMAND) {
        key += ':';
        key += QByteArray::number(item);
    }
    return key;
}

EventHandler HandlerOf(const QWidget* control, int type, int item) {
    if (!control)
        return {};
    const QVariant value = control->property(HandlerKey(type, item).constData());
    return value.isValid() ? value.value<StoredHandler>().fn : EventHandler();
}

bool HasHandler(const QWidget* control, int type) {
    return control && control->property(HandlerKey(type, -1).constData()).isValid();
}

// A hooked control whose most derived part is already destroyed reports its class as a base
// class: from then on the layer leaves it alone.
bool BeingDestroyed(const QWidget* control) {
    const QVariant hooked = control->property(HOOK_KEY);
    return hooked.isValid() &&
           hooked.value<quintptr>() != reinterpret_cast<quintptr>(control->metaObject());
}

QWidget* ReceivingWindow(QWidget* child) {
    QWidget* parent = child->parentWidget();
    return parent ? parent : child;
}

QAbstractScrollArea* ScrollAreaOfViewport(const QObject* object) {
    auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return nullptr;
    auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget ? area : nullptr;
}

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

// A scroller's own bars are its non-client area, as a scroll area's are.
Scroller* ScrollerOfBar(const QWidget* widget) {
    auto* bar = qobject_cast<const QScrollBar*>(widget);
    auto* scroller = bar ? qobject_cast<Scroller*>(bar->parentWidget()) : nullptr;
    return scroller && (scroller->Bar(Qt::Horizontal) == bar || scroller->Bar(Qt::Vertical) == bar)
               ? scroller
               : nullptr;
}

// A main window's client area is its central widget: the menu bar and status bar lie outside.
QMainWindow* MainWindowOfCentral(const QWidget* widget) {
    auto* window = widget ? qobject_cast<QMainWindow*>(widget->parentWidget()) : nullptr;
    return window && window->centralWidget() == widget ? window : nullptr;
}

QTabWidget* TabWidgetOfBar(const QWidget* widget) {
    if (!qobject_cast<const QTabBar*>(widget))
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget());
    return tabs && tabs->tabBar() == widget ? tabs : nullptr;
}

void Begin(Dispatch& d, QWidget* receiving, int message, QEvent* event, QObject* receiver,
           EventOwnHandling* own) {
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

// A notification of a child control (or a command) to its window.
intptr_t Notify(const Note& n, const std::function<void(EventRecord&)>& fill) {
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
    if (!n.unhandledPath)
        return d.R;
    return Complete(d, receiving, n.standard, n.alternative);
}

// A message the layer derives from a Qt event (set-cursor, erase, size query, ...): it has no
// own handling of its own.
void DerivedMessage(QWidget* control, QObject* receiver, QEvent* event, int message, int type,
                    intptr_t lParam) {
    Dispatch d;
    Begin(d, control, message, event, receiver);
    d.rec.type = type;
    d.rec.lParam = lParam;
    d.R = Fire(d, d.R);
    Complete(d, control, 0, 1);
}

} // namespace zaruzevi
