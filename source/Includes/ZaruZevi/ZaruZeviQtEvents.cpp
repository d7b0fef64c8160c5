// Decoding the Qt events of hooked controls into the layer's records.
#include "ZaruZevi/ZaruZeviPrivate.h"

#include "Scroller/Scroller.h"

namespace zaruzevi {

// Finds the hooked control whose events a widget carries. It tries, in order, the widget itself,
// the scroll area whose viewport it is, the scroll area or Scroller whose bar it is, and the tab
// widget whose bar it is, and the first hooked match wins. A hooked scroll area receiving its own
// event gets Area::NonClient, because its client input arrives through the viewport. The third
// field is true only for a part. With no match the Target is value-initialized, so eventFilter
// sees a null control.
Target TargetOf(QWidget* widget) {
    if (IsHooked(widget))
        return {widget, qobject_cast<QAbstractScrollArea*>(widget) ? Area::NonClient : Area::Client,
                false};
    if (QAbstractScrollArea* area = ScrollAreaOfViewport(widget); area && IsHooked(area))
        return {area, Area::Client, true};
    if (QAbstractScrollArea* area = ScrollAreaOfBar(widget); area && IsHooked(area))
        return {area, Area::NonClient, true};
    if (Scroller* scroller = ScrollerOfBar(widget); scroller && IsHooked(scroller))
        return {scroller, Area::NonClient, true};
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
    // Mouse buttons and moves are reported from any part. Keys are reported only when the part
    // stands for the client area, which leaves scroll bars' keys alone. Painting, sizing, menus,
    // wheel and drag are reported only from the control's client widget, so a scroll bar's paint
    // never poses as the control's.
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

// A point on the client widget passes through unchanged; any other receiver's point goes through
// global coordinates, so (5, 5) on a part whose origin lies at (100, 0) in the client widget
// becomes (105, 5).
QPoint ToClient(QWidget* receiver, QWidget* control, const QPoint& local) {
    QWidget* client = ClientWidget(control);
    return receiver == client ? local : client->mapFromGlobal(receiver->mapToGlobal(local));
}

bool HasLocalFiles(const QMimeData* data) {
    // Null data, data without URLs, or only remote URLs give false; one local file among them is
    // enough for true.
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return true;
    return false;
}

void FilterOut(QEvent* event) {
    // Sets the accepted flag of an event the filter swallows: a close is ignored so the closing
    // window is refused, and input is accepted so Qt does not pass it on to the parent widget.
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
    // Own handling that already ran inside the dispatch, or a receiver that is gone, leaves
    // nothing for Qt to deliver.
    if (own.done || !own.receiver)
        return true;
    // Own handling with reports is run by the layer itself so those reports fire; without reports,
    // returning false lets Qt deliver the event as usual.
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
    if (d.handled)
        return false;
    // Only whether the unhandled offer was taken matters; the value it writes is dropped.
    int value = 0;
    return !OfferUnhandled(d, receiving, &value);
}

// Left, middle and right map to 0, 1 and 2; any other button, including Qt::NoButton on a move,
// gives -1, which the press, release and double-click cases skip.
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

// Turns a mouse event into records for the target control, with global positions for non-client
// events and client-widget positions otherwise. Handlers may destroy the receiver, so the guard is
// checked after each Fire and a vanished receiver makes the event count as consumed.
bool MouseMessage(QWidget* receiver, const Target& t, QMouseEvent* mouse, EventOwnHandling& own) {
    auto& layer = Layer();
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    const bool nonClient = t.area == Area::NonClient;
    const QPoint pos = nonClient ? mouse->globalPosition().toPoint()
                                 : ToClient(receiver, control, mouse->position().toPoint());
    const int button = ButtonNumber(mouse->button());

    // A client press, or a hover with no buttons held while no drag is armed, is preceded by a
    // derived set-cursor message.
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
    // Qt's button and modifier flags use separate bits, so both fit in wParam without collision.
    r.wParam = int(mouse->buttons()) | int(mouse->modifiers());
    auto set = [&](int type, int buttonNumber) {
        r.type = type;
        r.button = buttonNumber;
        r.x = pos.x();
        r.y = pos.y();
        r.data2 = nonClient ? 1 : 0;
    };

    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        if (button < 0)
            break;
        if (button == 0) {
            auto* tree = qobject_cast<QTreeView*>(control);
            QModelIndex hit;
            // A left client press on a tree item's check indicator is first reported as
            // EVENT_CHECKSTATE, but only when a handler for it exists.
            if (!nonClient && tree && HasHandler(control, EVENT_CHECKSTATE) &&
                HitsCheckIndicator(tree, pos, &hit)) {
                r.type = EVENT_CHECKSTATE;
                r.data1 = ItemValue(hit);
                r.data2 = CheckImage(hit);
                r.defaultWindow = nullptr;
                d.R = Fire(d, d.R);
                // Remembering the receiver when d.R is 2 makes OwnHandlingHasReports route its
                // next release to RunOwnHandling, which swallows it.
                if (d.R == 2)
                    layer.refusedCheckRelease = receiver;
                if (!guard)
                    return true;
            }
            // The button-down follows only when d.R is 0 or 1. handled is reset so the check-state
            // answer does not count for it, and the default window cleared for that record is
            // restored.
            if (d.R == 0 || d.R == 1) {
                d.handled = false;
                r.defaultWindow = control;
                set(EVENT_BUTTONDOWN, 0);
                d.R = Fire(d, d.R);
            }
            // With a drag-start handler, the press arms a drag and keeps its client position as
            // the start point.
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
                // The drag start's answer is not kept; the move is swallowed without own handling,
                // so the control never sees it.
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

// A release reports only EVENT_KEYUP. A press may first report a check-state change, then reports
// EVENT_KEYDOWN, and when the key typed text it also dispatches a character record. Own handling
// is decided at the end by the key-down's answer alone.
bool KeyMessage(QWidget* receiver, const Target& t, QKeyEvent* key, EventOwnHandling& own) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    Dispatch d;
    Begin(d, control, key->type(), key, receiver, &own);
    EventRecord& r = d.rec;
    r.wParam = key->key();
    r.lParam = int(key->modifiers());
    if (key->type() == QEvent::KeyRelease) {
        r.type = EVENT_KEYUP;
        d.R = Fire(d, d.R);
        return guard ? Conclude(own, NoHandlerAnswered(d, control)) : true;
    }

    auto* tree = qobject_cast<QTreeView*>(control);
    // Space on a tree with a check-state handler reports the current item's change, but only for a
    // valid, user-checkable item.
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
    // As with the mouse, key-down fires only when d.R is 0 or 1, with handled reset and the
    // default window restored.
    if (d.R == 0 || d.R == 1) {
        d.handled = false;
        r.type = EVENT_KEYDOWN;
        r.defaultWindow = control;
        d.R = Fire(d, d.R);
        if (!guard)
            return true;
    }
    // Taken before the character dispatch, so the character's handlers cannot change whether the
    // key press's own handling runs.
    const bool wanted = NoHandlerAnswered(d, control);
    if (!guard)
        return true;

    // The character the key typed is a message of its own; Qt handles key and character in one
    // event, so its default processing is the key press's own handling.
    const QString text = key->text();
    if (!text.isEmpty()) {
        // The character dispatch shares own with the key press; reuse is set before Begin receives
        // it.
        own.reuse = true;
        Dispatch c;
        Begin(c, control, EVENT_MESSAGE_CHAR, key, receiver, &own);
        c.rec.type = EVENT_CHAR;
        // Only the first code point is reported; the text is known not to be empty here.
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

// Local files dropped on a control with the FILES_KEY property are reported as EVENT_FILESDROPPED
// and accepted, and the control never sees them. Any other drop runs the control's own handling
// first and is then reported as EVENT_DROP. Both dispatches begin without own handling attached,
// and true is always returned so Qt does not deliver the drop.
bool DropMessage(QWidget* receiver, const Target& t, QDropEvent* drop, EventOwnHandling& own) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    const QPoint pos = ToClient(receiver, control, drop->position().toPoint());
    if (control->property(FILES_KEY).isValid() && HasLocalFiles(drop->mimeData())) {
        // Dropped files are the layer's: the control's own drop handling does not see them.
        Dispatch d;
        Begin(d, control, drop->type(), drop, receiver, nullptr);
        d.rec.type = EVENT_FILESDROPPED;
        d.rec.button = 0;
        d.rec.data1 = 0;
        // data1 counts only local files: two files and one web link give 2.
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
    // The drop report's answer is not used, since the control already took the drop.
    Fire(d, 0);
    return true;
}

// Mouse events first store the held buttons and the global pointer position in the layer, for
// ReportTabChanged to read later. Mouse and key events then go to their own decoders. Every other
// event gets one record whose type depends on the event; a type left at 0 fires nothing, yet the
// event still passes through the unhandled offer and Conclude.
bool DispatchQtEvent(QWidget* receiver, const Target& t, QEvent* event) {
    QWidget* control = t.control;
    QPointer<QObject> guard(receiver);
    EventOwnHandling own;
    own.receiver = receiver;
    own.control = control;
    own.event = event;

    if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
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
            // An enter event carries its own position; an enter of another class falls back to the
            // cursor position mapped into the control.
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
        // The answer is ignored and false returned, so the control always receives its enter or
        // leave.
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
    case QEvent::WindowStateChange: {
        auto* change = dynamic_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates before = change ? change->oldState() : Qt::WindowNoState;
        const Qt::WindowStates now = control->windowState();
        // Only a change into the maximized or minimized state is reported; a restore, or a state
        // already set, leaves the type at 0.
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            r.type = EVENT_MAXIMIZE;
        else if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
            r.type = EVENT_MINIMIZE;
        break;
    }
    case QEvent::Move: {
        const QPoint p = static_cast<QMoveEvent*>(event)->pos();
        r.type = EVENT_MOVE;
        // x sits in the low 16 bits and y above them: a move to (10, 20) gives 10 + 20 × 65536 =
        // 1310730.
        r.lParam = intptr_t(p.x()) + (intptr_t(p.y()) << 16);
        break;
    }
    case QEvent::Paint:
        // The erase-background message goes first as a derived record; a handler destroying the
        // receiver ends the paint.
        DerivedMessage(control, receiver, event, EVENT_MESSAGE_ERASEBACKGROUND,
                       EVENT_ERASEBACKGROUND);
        if (!guard)
            return true;
        r.type = EVENT_PAINT;
        break;
    case QEvent::Resize: {
        // A scroll area's size is that of its client area, which its viewport reports; a
        // main window's that of its central widget; a scroller's is its size less its bars.
        if (receiver != ClientWidget(control))
            break;
        QSize size = static_cast<QResizeEvent*>(event)->size();
        if (auto* scroller = qobject_cast<Scroller*>(control))
            size = scroller->ClientSizeFor(size);
        DerivedMessage(control, receiver, event, EVENT_MESSAGE_MINMAXINFO, EVENT_MINMAXINFO);
        if (!guard)
            return true;
        r.type = EVENT_SIZE;
        // Packed like a move: 640 by 480 gives 640 + 480 × 65536 = 31457920.
        r.lParam = intptr_t(size.width()) + (intptr_t(size.height()) << 16);
        break;
    }
    case QEvent::ContextMenu:
        r.type = EVENT_CONTEXTMENU;
        r.button = 2;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A drag of local files over a control with the FILES_KEY property is accepted and
        // swallowed here, so its drop reaches DropMessage's file path.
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
    if (r.type != 0)
        d.R = Fire(d, d.R);
    if (!guard)
        return true;
    return Conclude(own, NoHandlerAnswered(d, control));
}

bool LayerFilter::eventFilter(QObject* watched, QEvent* event) {
    // Machinery and non-widget objects pass straight to Qt. A widget being destroyed drops the
    // filter, so none of its later events is decoded. A true result keeps the event from Qt's
    // normal delivery.
    if (IsMachinery(event->type()) || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (BeingDestroyed(widget)) {
        widget->removeEventFilter(this);
        return false;
    }
    Target t = TargetOf(widget);
    // A main window's central widget gives it its client size (also when the central widget is
    // a hooked window of its own); its input and painting reach the main window as they always
    // did.
    if (event->type() == QEvent::Resize)
        if (QMainWindow* window = MainWindowOfCentral(widget); window && IsHooked(window))
            t = {window, Area::Client, true};
    // No hooked control, or a part's event of a type it does not report, is left to Qt.
    if (!t.control || (t.part && !PartReports(t, widget, event->type())))
        return false;
    return DispatchQtEvent(widget, t, event);
}

} // namespace zaruzevi
