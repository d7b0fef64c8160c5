// Tabs, links, labels: the notifications a control sends while it handles its own input, and
// running that own handling exactly once per Qt event.
#include "ZaruZevi/ZaruZeviPrivate.h"

namespace zaruzevi {

// A bar inside a tab widget reports as the tab widget, a standalone bar as itself.
QWidget* TabControlOf(QTabBar* bar) {
    if (QTabWidget* tabs = TabWidgetOfBar(bar))
        return tabs;
    return bar;
}

// The tab a press or key is about to select, or -1 when it selects none.
int TabAboutToChange(QTabBar* bar, QEvent* event, int* how) {
    // A left press sets how to 1 and gives the clicked tab, or -1 on empty space or on the current
    // tab. Arrows, Home and End set how to 2 and give the tab they move to, or -1 at the edge:
    // with four tabs and tab 3 current, Right and End give -1 while Home gives 0.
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

void ReportTabChanged(QTabBar* bar) {
    if (!bar)
        return;
    // A held left button, as Qt or the layer last saw it, means a click chose the tab. The tab
    // under the last pointer position is then reported with data2 1; otherwise the current index
    // is reported with data2 2, the same codes TabAboutToChange gives.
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

// Consecutive fragments of the block that share the href and follow one another directly form a
// run. The walk stops at the first other fragment after a run that holds the cursor position.
// first and end are document positions: a link on "docs" in a block "see docs" starting at 0 gives
// 4, 8 and the text "docs".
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

QTextEdit* LinkControlOf(QObject* receiver) {
    // Only a text edit whose viewport is the receiver and which carries the LINKS_KEY property
    // counts.
    auto* edit = qobject_cast<QTextEdit*>(ScrollAreaOfViewport(receiver));
    return edit && edit->property(LINKS_KEY).isValid() ? edit : nullptr;
}

bool IsButtonEvent(QEvent* event, QEvent::Type type, Qt::MouseButtons buttons) {
    // The type is checked first, so the mouse cast happens only for that type; any of the given
    // buttons matches.
    return event->type() == type && (static_cast<QMouseEvent*>(event)->button() & buttons);
}

// Whether the layer itself must run a control's own handling of `event` (because the control
// reports something from inside it), instead of letting Qt deliver it.
bool OwnHandlingHasReports(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // These cases mirror the reports RunOwnHandling makes before or after it runs the control.
    if (receiver == Layer().refusedCheckRelease && type == QEvent::MouseButtonRelease)
        return true;
    if (qobject_cast<QTabBar*>(receiver) &&
        (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        return true;
    if (LinkControlOf(receiver) && type == QEvent::MouseButtonPress)
        return true;
    return qobject_cast<QLabel*>(receiver) && type == QEvent::MouseButtonRelease;
}

intptr_t RunOwnHandling(EventOwnHandling& own) {
    // Held as a QPointer, so a handler destroying the receiver during a report is noticed.
    QPointer<QObject> receiver = own.receiver;
    QEvent* event = own.event;
    if (!receiver || !event)
        return 0;
    // Marked done before anything runs, so Conclude never runs it a second time for the same
    // event.
    own.done = true;
    auto& layer = Layer();

    // Reports made before the control acts, which may stop it.
    if (receiver == layer.refusedCheckRelease &&
        IsButtonEvent(event, QEvent::MouseButtonRelease, Qt::LeftButton)) {
        // The release after a refused check change is consumed once and then forgotten, so the
        // tree does not see it.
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
            // A handler answering 2, or one that destroyed the bar, stops the tab change: the
            // event is accepted and the bar never handles it.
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
            // Any nonzero answer skips the edit's own handling of the press.
            if (skip || !receiver) {
                event->accept();
                return own.result = 1;
            }
        }
    }

    bool result = false;
    // A viewport's event goes to its scroll area's viewportEvent, and only reaches the widget's
    // own event() when that returns false.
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
            // A negative command number reports as 0.
            r.data1 = std::max(0, CommandNumber(label));
        });
    own.result = result ? 1 : 0;
    return own.result;
}

} // namespace zaruzevi
