// The declarations every window shares with the control event layer: the event types, the
// record a handler receives and the handler types. The procedures are in ZaruZevi.h.
#pragma once

#include <QEvent>
#include <QString>
#include <cstdint>
#include <functional>

class QObject;
class QWidget;

// Event types. 25 and 30 do not exist; registrations with them, with negative values or with
// values above 37 are refused.
constexpr int EVENT_ANY = 0; // a catch-all handler: every event of the control but EVENT_UNHANDLED
constexpr int EVENT_MOUSEENTER = 1;
constexpr int EVENT_MOUSELEAVE = 2;
constexpr int EVENT_DOUBLECLICK = 3;
constexpr int EVENT_BUTTONDOWN = 4;
constexpr int EVENT_MOUSEMOVE = 5;
constexpr int EVENT_BUTTONUP = 6;
constexpr int EVENT_UNHANDLED = 7;
constexpr int EVENT_CLOSE = 8;
constexpr int EVENT_FOCUS = 9;
constexpr int EVENT_LOSTFOCUS = 10;
constexpr int EVENT_MAXIMIZE = 11;
constexpr int EVENT_MINIMIZE = 12;
constexpr int EVENT_DRAGSTART = 13;
constexpr int EVENT_DROP = 14;
constexpr int EVENT_MOVE = 15;
constexpr int EVENT_ERASEBACKGROUND = 16;
constexpr int EVENT_PAINT = 17;
constexpr int EVENT_SIZE = 18;
constexpr int EVENT_CHECKSTATE = 19;
constexpr int EVENT_SELECTIONCHANGING = 20;
constexpr int EVENT_SELECTIONCHANGED = 21;
constexpr int EVENT_SCROLL = 22;
constexpr int EVENT_SETCURSOR = 23;
constexpr int EVENT_MINMAXINFO = 24;
constexpr int EVENT_CONTEXTMENU = 26;
constexpr int EVENT_KEYDOWN = 27;
constexpr int EVENT_CHAR = 28;
constexpr int EVENT_KEYUP = 29;
constexpr int EVENT_BUTTONCLICK = 31;
constexpr int EVENT_TEXTCHANGE = 32;
constexpr int EVENT_TREEEXPAND = 33;
constexpr int EVENT_FILESDROPPED = 34;
constexpr int EVENT_LINKCLICK = 35;
constexpr int EVENT_COMMAND = 36;
constexpr int EVENT_LABELEDIT = 37;

// `message` of the records that do not come from a Qt event of their own: notifications from a
// child control's signals, commands, and the messages the layer derives from a Qt event (the
// character of a key press, the set-cursor request before a pointer move, the background erase
// before a paint, the size query before a resize). Every other record carries the QEvent::Type
// of the Qt event it was made from.
constexpr int EVENT_MESSAGE_NOTIFY = QEvent::User + 0x4E;
constexpr int EVENT_MESSAGE_COMMAND = QEvent::User + 0x111;
constexpr int EVENT_MESSAGE_SCROLL = QEvent::User + 0x115;
constexpr int EVENT_MESSAGE_CHAR = QEvent::User + 0x102;
constexpr int EVENT_MESSAGE_SETCURSOR = QEvent::User + 0x20;
constexpr int EVENT_MESSAGE_ERASEBACKGROUND = QEvent::User + 0x14;
constexpr int EVENT_MESSAGE_MINMAXINFO = QEvent::User + 0x24;

// `data2` of EVENT_LABELEDIT: the edit begins, the edit ends.
constexpr int LABELEDIT_BEGIN = -410;
constexpr int LABELEDIT_END = -411;

struct EventOwnHandling; // the layer's own bookkeeping of a Qt event's default processing

// One event as a handler sees it. The layer builds it afresh for every message and it lives only
// while that message is dispatched: a handler must not keep its address.
struct EventRecord {
    QWidget* control = nullptr; // the control the event concerns
    int type = 0;               // EVENT_*
    int x = 0;                  // pointer position, see ZaruZevi.h
    int y = 0;
    int button = -1; // 0 left, 1 middle, 2 right; -1 when not set
    int data1 = -1;  // meaning depends on the event; -1 when not set
    int data2 = -1;
    QString text;
    int originalType = 0; // for EVENT_UNHANDLED: the type prepared for the message, 0 for none
    int message = 0;      // QEvent::Type or EVENT_MESSAGE_*
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    QWidget* defaultWindow = nullptr; // whose own handling CallDefaultProcessing runs; null: none
    int defaultDone = 0;              // 1 once default processing ran for this message
    intptr_t defaultResult = 0;       // its result

    // The Qt event the record was made from, null for notifications and commands. Handlers may
    // read it (modifiers, dropped data); its own handling is run only by CallDefaultProcessing.
    QEvent* event = nullptr;
    // The object Qt delivered `event` to (the viewport for a scroll area's client area).
    QObject* receiver = nullptr;
    EventOwnHandling* own = nullptr;
};

// A handler returns 0 (normal), 2 (alternative) or any other value (standard, usually 1).
using EventProc = int (*)(EventRecord&);
using EventHandler = std::function<int(EventRecord&)>;
