// The scroller's record, request numbers, options and scroll codes.
#pragma once

class QWidget;

// Requests to a scroller (SendScrollerRequest). "first" and "second" are its two parameters.
enum ScrollerRequestCode : int {
    SCROLLER_GET_INNER_WIDTH = 0x401,  // innerWidth, or the client width when it is -1
    SCROLLER_GET_INNER_HEIGHT = 0x402, // innerHeight, or the client height when it is -1
    SCROLLER_GET_HPOS = 0x403,         // left edge of the viewport in inner coordinates
    SCROLLER_GET_VPOS = 0x404,         // top edge of the viewport
    // first: the new size; second nonzero: repaint everything afterwards. Redoes the bar layout
    // keeping the positions (pulled back when the new end is before them); answers 0.
    SCROLLER_SET_INNER_WIDTH = 0x405,
    SCROLLER_SET_INNER_HEIGHT = 0x406,
    // first: the new position, accepted only within 0 .. inner size - client size; second
    // nonzero: move the visible content now, 0: only the bar changes. Answers 0.
    SCROLLER_SET_HPOS = 0x407,
    SCROLLER_SET_VPOS = 0x408,
};

// Option bits of a scroller.
enum ScrollerOption : int {
    SCROLLER_TRACK_THUMB = 1, // the content follows the thumb while it is dragged
    SCROLLER_KEYS = 2,        // arrow, Page, Home and End keys scroll
};

// What happened on a scroll bar.
enum class ScrollCode {
    ToStart,
    ToEnd,
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    ThumbTrack,    // the thumb is being dragged to trackPosition
    ThumbPosition, // the thumb was released at trackPosition
};

struct ScrollerState {
    QWidget* window = nullptr;
    int innerWidth = 0;  // -1: as wide as the client area
    int innerHeight = 0; // -1: as high as the client area
    int lineStep = 20;   // pixels per line step and per wheel notch
    int options = 0;     // ScrollerOption bits
    int updating = 0;    // 1 while the bars are being laid out
};
