// The scroller: a child window showing a viewport onto a virtual area (the inner size) that may
// be larger than the window. It owns its two scroll bars, keeps them consistent with the inner
// size and its own size, scrolls by line, page, thumb, wheel and keys, and paints nothing but
// white. A window that shows content (the workspace view) derives from it and paints the part
// of the content at the current scroll position.
//
// The client area is the widget minus the scroll bars; client point (0, 0) is the widget's
// top-left corner, and client point (cx, cy) shows inner point (cx + horizontal position,
// cy + vertical position). The scroll bars are child widgets: mouse events on them never reach
// the scroller itself.
#pragma once

#include "Scroller/Scroller_Residents.h"

#include <QWidget>

class QScrollBar;

class Scroller : public QWidget {
    Q_OBJECT
public:
    Scroller(QWidget* parent, int innerWidth, int innerHeight, int lineStep, int options);

    // The requests of ScrollerRequestCode as member functions.
    int InnerWidth() const;
    int InnerHeight() const;
    int HorizontalPosition() const;
    int VerticalPosition() const;
    void SetInnerWidth(int width, bool repaint);
    void SetInnerHeight(int height, bool repaint);
    void SetHorizontalPosition(int position, bool moveContent);
    void SetVerticalPosition(int position, bool moveContent);

    // Lays the bars out for the inner size and the window's size. With keepPositions the
    // positions stay, pulled back when they lie beyond the new end; without, they are only
    // clamped into the new ranges.
    void UpdateScrollbars(bool keepPositions);

    // Performs one scroll code on one bar, as a click on the bar or a key does.
    void Scroll(Qt::Orientation orientation, ScrollCode code, int trackPosition = 0);

    // The part of the widget not covered by the scroll bars, in client coordinates.
    QRect ClientRect() const;
    QScrollBar* Bar(Qt::Orientation orientation) const;
    const ScrollerState& State() const { return state_; }

    // The width of a vertical bar and the height of a horizontal one, read once per process.
    static int ScrollBarWidth();
    static int ScrollBarHeight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBars();
    void OnBarAction(Qt::Orientation orientation, int action);
    // Works out the new position for a scroll code and moves the content; returns the new
    // position (the old one when nothing happens).
    int ApplyScrollCode(Qt::Orientation orientation, ScrollCode code, int trackPosition);
    void MoveContent(Qt::Orientation orientation, int oldPosition, int newPosition,
                     bool repaintAll);
    int MaxPosition(Qt::Orientation orientation) const;

    ScrollerState state_;
    // Wheel delta short of a whole notch, carried over to the next wheel event (touchpads and
    // smooth-scrolling wheels send small deltas).
    int wheelRemainder_ = 0;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QWidget* corner_;
};

// Creates a visible scroller inside `parent` at the given place and size, lays out its bars
// with both positions at 0 and returns it; null when `parent` is null.
Scroller* CreateScroller(int x, int y, int width, int height, QWidget* parent, int innerWidth,
                         int innerHeight, int lineStep, int options);

// Sends one of the requests of ScrollerRequestCode to a scroller and returns its answer. A widget
// that is not a scroller, and an unknown request, answer 0.
int SendScrollerRequest(QWidget* scroller, int request, int first = 0, int second = 0);

// The scroller's current scroll positions (requests 0x403 and 0x404): the inner point shown at
// the client area's top-left corner. (0, 0) for a widget that is not a scroller.
QPoint GetScrollPosition(QWidget* scroller);
