/*
 * Implements a scrolling window whose content extent (the inner size) may exceed its area. Two
 * scroll bars and a corner filler are its children, and the bars' values are the scroll positions.
 * UpdateScrollbars decides which bars are shown and sets their ranges from the inner size and the
 * visible page; it runs at creation, on resize and whenever the inner size changes. Bar actions
 * and keys become scroll codes, which ApplyScrollCode clamps and turns into pixel shifts or
 * repaints, while the wheel sets the vertical value directly. SendScrollerRequest gives code that
 * holds only a QWidget access to sizes and positions by request number.
 */
#include "Scroller/Scroller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// The angle delta of one wheel notch; wheelEvent turns each whole multiple of it into one line
// step.
constexpr int WHEEL_DELTA = 120;

// Narrows a 64-bit result to int, saturating at the int limits instead of wrapping; the layout
// arithmetic runs in qint64, so inner sizes near the int limits do not overflow when subtracted.
int ClampToInt(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// Both extents are read from the application style once, at first use, and cached from then on, so
// the first call needs an existing QApplication.
int Scroller::ScrollBarWidth() {
    static const int width = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return width;
}

int Scroller::ScrollBarHeight() {
    static const int height = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return height;
}

// The bars start hidden with the range 0..0; the first UpdateScrollbars (CreateScroller calls it
// after setting the geometry) decides which of them to show.
Scroller::Scroller(QWidget* parent, int innerWidth, int innerHeight, int lineStep, int options)
    : QWidget(parent), horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)), corner_(new QWidget(this)) {
    // An inner size of -1 makes InnerWidth/InnerHeight report the client area's size instead.
    state_.window = this;
    state_.innerWidth = innerWidth;
    state_.innerHeight = innerHeight;
    state_.lineStep = lineStep;
    state_.options = options;

    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    // The keyboard focus comes with a left press only (mousePressEvent).
    setFocusPolicy(Qt::NoFocus);

    for (QScrollBar* bar : {horizontal_, vertical_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        // The bar's own menu would move the position behind the scroller's back.
        bar->setContextMenuPolicy(Qt::NoContextMenu);
        // With tracking off the bar reports the thumb only when it is released.
        bar->setTracking((options & SCROLLER_TRACK_THUMB) != 0);
        bar->setRange(0, 0);
        bar->hide();
        // The filter sends wheel events over the bars to this scroller's wheelEvent.
        bar->installEventFilter(this);
        const Qt::Orientation orientation = bar->orientation();
        // actionTriggered arrives after the bar has moved its slider but before it takes the new
        // value, which is what lets OnBarAction replace the slider position.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, orientation](int action) { OnBarAction(orientation, action); });
    }
    // The filler covers the square between the two bars when both are shown (PlaceBars).
    corner_->setAutoFillBackground(true);
    corner_->setBackgroundRole(QPalette::Button);
    corner_->hide();
}

QScrollBar* Scroller::Bar(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? horizontal_ : vertical_;
}

// The part of the widget not covered by a shown bar, never negative; for example, a 300x200 widget
// with only the vertical bar shown and a bar extent of 16 gives 284x200.
QRect Scroller::ClientRect() const {
    const int w = width() - (vertical_->isHidden() ? 0 : ScrollBarWidth());
    const int h = height() - (horizontal_->isHidden() ? 0 : ScrollBarHeight());
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

int Scroller::InnerWidth() const {
    return state_.innerWidth == -1 ? ClientRect().width() : state_.innerWidth;
}

int Scroller::InnerHeight() const {
    return state_.innerHeight == -1 ? ClientRect().height() : state_.innerHeight;
}

// The bars' values are the scroll positions; no other member stores them.
int Scroller::HorizontalPosition() const { return horizontal_->value(); }
int Scroller::VerticalPosition() const { return vertical_->value(); }

// The maximum is the inner size minus the visible page, as UpdateScrollbars sets it, and 0 when
// the content fits.
int Scroller::MaxPosition(Qt::Orientation orientation) const {
    return Bar(orientation)->maximum();
}

// Decides bar visibility in two passes, because each bar takes space from the other dimension. For
// example, with a 300x200 widget, a bar extent of 16 and an inner size of 310x190: the height fits
// at first, then the width 310 > 300 needs the horizontal bar, which leaves a height of 184 < 190,
// so the vertical bar is needed too and the client becomes 284x184.
void Scroller::UpdateScrollbars(bool keepPositions) {
    // While this is set, resizeEvent does not start this layout again.
    state_.updating = 1;
    // The area the window would have without any bar.
    qint64 w = width();
    qint64 h = height();
    qint64 vpos = 0;
    qint64 hpos = 0;
    // Without keepPositions the bars' values are not set here; setRange only clamps them into the
    // new range.
    if (keepPositions) {
        vpos = vertical_->value();
        hpos = horizontal_->value();
    }
    bool needVertical = false;
    bool needHorizontal = false;
    if (state_.innerHeight > h) {
        needVertical = true;
        w -= ScrollBarWidth();
    }
    if (state_.innerWidth > w) {
        needHorizontal = true;
        h -= ScrollBarHeight();
        // The horizontal bar took height: the inner height may no longer fit.
        if (!needVertical && state_.innerHeight > h) {
            needVertical = true;
            w -= ScrollBarWidth();
        }
    }
    // A position past the new end is pulled back to it, and the whole window is repainted because
    // every shown pixel changes; for example, an inner height of 1000, a page of 600 and a
    // position of 500 give 400.
    if (keepPositions) {
        if (vpos != 0 && vpos > state_.innerHeight - h) {
            vpos = state_.innerHeight - h;
            update();
        }
        if (hpos != 0 && hpos > state_.innerWidth - w) {
            hpos = state_.innerWidth - w;
            update();
        }
    }
    // The range is the inner size minus the visible page (never below 0). The page step is the
    // visible page (at least 1), which sizes the thumb, and the single step is the line step (at
    // least 1).
    const auto layBar = [&](QScrollBar* bar, qint64 inner, qint64 page, bool needed, qint64 pos) {
        const qint64 visiblePage = std::max<qint64>(0, page);
        bar->setRange(0, ClampToInt(std::max<qint64>(0, inner - visiblePage)));
        bar->setPageStep(ClampToInt(std::max<qint64>(1, visiblePage)));
        bar->setSingleStep(std::max(1, state_.lineStep));
        if (keepPositions)
            bar->setValue(ClampToInt(pos)); // the bar clamps it into its range
        bar->setVisible(needed);
    };
    layBar(vertical_, state_.innerHeight, h, needVertical, vpos);
    layBar(horizontal_, state_.innerWidth, w, needHorizontal, hpos);
    // PlaceBars reads the visibility that was just set, so it has to come after both layBar calls.
    PlaceBars();
    state_.updating = 0;
}

// Pins the vertical bar to the right edge and the horizontal bar to the bottom edge, each
// shortened by the other's extent while the other is shown; the corner is shown only while both
// are.
void Scroller::PlaceBars() {
    const bool v = !vertical_->isHidden();
    const bool h = !horizontal_->isHidden();
    const int sbw = ScrollBarWidth();
    const int sbh = ScrollBarHeight();
    vertical_->setGeometry(width() - sbw, 0, sbw, std::max(0, height() - (h ? sbh : 0)));
    horizontal_->setGeometry(0, height() - sbh, std::max(0, width() - (v ? sbw : 0)), sbh);
    corner_->setGeometry(width() - sbw, height() - sbh, sbw, sbh);
    corner_->setVisible(v && h);
}

// Computes the new position for a scroll code, clamped to 0..maximum, moves the content and
// returns the position without setting the bar; Scroll then sets the bar's value, and OnBarAction
// sets its slider position. Line steps shift the shown pixels, while jumps to either end and page
// steps repaint everything. For example, with a line step of 20, LineBack from 50 gives 30 and
// from 10 gives 0.
int Scroller::ApplyScrollCode(Qt::Orientation orientation, ScrollCode code, int trackPosition) {
    const int old = Bar(orientation)->value();
    const qint64 maxPos = MaxPosition(orientation);
    const QRect client = ClientRect();
    const qint64 extent = orientation == Qt::Horizontal ? client.width() : client.height();
    const qint64 step = state_.lineStep;
    qint64 pos = old;
    bool repaintAll = false;
    switch (code) {
    case ScrollCode::ToStart:
        pos = 0;
        repaintAll = true;
        break;
    case ScrollCode::ToEnd:
        pos = maxPos;
        repaintAll = true;
        break;
    case ScrollCode::LineBack:
        pos = std::max<qint64>(0, old - step);
        break;
    case ScrollCode::LineForward:
        pos = std::min<qint64>(old + step, maxPos);
        break;
    case ScrollCode::PageBack:
        pos = std::max<qint64>(0, old - extent);
        repaintAll = true;
        break;
    case ScrollCode::PageForward:
        pos = std::min<qint64>(old + extent, maxPos);
        repaintAll = true;
        break;
    // ThumbTrack (slider held) moves the content only with SCROLLER_TRACK_THUMB, and ThumbPosition
    // only without it; the other case returns the old position, so nothing moves.
    case ScrollCode::ThumbTrack:
        if (!(state_.options & SCROLLER_TRACK_THUMB))
            return old;
        pos = std::clamp<qint64>(trackPosition, 0, maxPos);
        break;
    case ScrollCode::ThumbPosition:
        if (state_.options & SCROLLER_TRACK_THUMB)
            return old;
        pos = std::clamp<qint64>(trackPosition, 0, maxPos);
        break;
    }
    MoveContent(orientation, old, static_cast<int>(pos), repaintAll);
    return static_cast<int>(pos);
}

// Shifts the already painted pixels when the move is smaller than the visible extent; a larger
// jump or repaintAll invalidates the whole client area instead, since none of the shown content
// would remain. For example, with an extent of 400, moving from 100 to 120 gives a shift of -20,
// which moves the content up or left by 20 pixels.
void Scroller::MoveContent(Qt::Orientation orientation, int oldPosition, int newPosition,
                           bool repaintAll) {
    const QRect client = ClientRect();
    const qint64 shift = qint64(oldPosition) - newPosition;
    const qint64 extent = orientation == Qt::Horizontal ? client.width() : client.height();
    if (repaintAll || (shift != 0 && std::abs(shift) >= extent)) {
        update(client);
    } else if (shift != 0) {
        // Move what is already shown; only the uncovered strip is painted again.
        if (orientation == Qt::Horizontal)
            scroll(static_cast<int>(shift), 0, client);
        else
            scroll(0, static_cast<int>(shift), client);
    }
}

// Applies a scroll code that does not come from the bar (the keys) and stores the result as the
// bar's value.
void Scroller::Scroll(Qt::Orientation orientation, ScrollCode code, int trackPosition) {
    const int pos = ApplyScrollCode(orientation, code, trackPosition);
    Bar(orientation)->setValue(pos);
}

// A move while the slider is held is a ThumbTrack, and one after it is released is a
// ThumbPosition; any other action is left to the bar.
void Scroller::OnBarAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = Bar(orientation);
    ScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = ScrollCode::LineForward;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = ScrollCode::LineBack;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = ScrollCode::PageForward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = ScrollCode::PageBack;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = ScrollCode::ToStart;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = ScrollCode::ToEnd;
        break;
    case QAbstractSlider::SliderMove:
        code = bar->isSliderDown() ? ScrollCode::ThumbTrack : ScrollCode::ThumbPosition;
        break;
    default:
        return;
    }
    // The bar has moved its slider by its own rule but not yet taken the value: put the
    // slider where the scroller's rule says, which the bar then takes as its value.
    bar->setSliderPosition(ApplyScrollCode(orientation, code, bar->sliderPosition()));
}

// The bars are laid out again with positions kept, pulled back if they now lie past the end;
// repaint also invalidates the whole widget.
void Scroller::SetInnerWidth(int width, bool repaint) {
    state_.innerWidth = width;
    UpdateScrollbars(true);
    if (repaint)
        update();
}

void Scroller::SetInnerHeight(int height, bool repaint) {
    state_.innerHeight = height;
    UpdateScrollbars(true);
    if (repaint)
        update();
}

// Ignores a position below 0, one beyond the inner width minus the client width, or one equal to
// the current position; for example, an inner width of 1000 and a client width of 600 accept
// 0..400. With moveContent the shown pixels are moved first, and then the bar takes the value.
void Scroller::SetHorizontalPosition(int position, bool moveContent) {
    const int old = horizontal_->value();
    if (position < 0 || qint64(position) > qint64(InnerWidth()) - ClientRect().width() ||
        position == old)
        return;
    if (moveContent)
        MoveContent(Qt::Horizontal, old, position, false);
    horizontal_->setValue(position);
}

// The vertical counterpart of SetHorizontalPosition, with the same limits.
void Scroller::SetVerticalPosition(int position, bool moveContent) {
    const int old = vertical_->value();
    if (position < 0 || qint64(position) > qint64(InnerHeight()) - ClientRect().height() ||
        position == old)
        return;
    if (moveContent)
        MoveContent(Qt::Vertical, old, position, false);
    vertical_->setValue(position);
}

// A plain scroller has no content of its own and paints white wherever it is asked to;
// WorkspaceView replaces this paint.
void Scroller::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

// Lays out the bars again for the new size with positions kept, except while UpdateScrollbars is
// already running.
void Scroller::resizeEvent(QResizeEvent* event) {
    if (state_.updating == 0)
        UpdateScrollbars(true);
    QWidget::resizeEvent(event);
}

void Scroller::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    // The press belongs to this window; it does not travel on to the parent.
    event->accept();
}

// For example, two events of 60 make one notch: the first leaves a remainder of 60 and no step,
// and the second gathers 120, which is one notch and moves up one line step. The remainder keeps
// its sign, so turning the other way cancels it first. The notch count is capped so that
// multiplying it by the line step stays within qint64.
void Scroller::wheelEvent(QWheelEvent* event) {
    // A step for each whole notch gathered; the rest waits for the next event.
    const qint64 gathered = qint64(wheelRemainder_) + event->angleDelta().y();
    const int notches = static_cast<int>(
        std::clamp<qint64>(gathered / WHEEL_DELTA, -(1 << 20), 1 << 20));
    wheelRemainder_ = static_cast<int>(gathered % WHEEL_DELTA);
    if (notches != 0) {
        const qint64 pos = qint64(vertical_->value()) - qint64(notches) * state_.lineStep;
        vertical_->setValue(ClampToInt(std::clamp<qint64>(pos, 0, MaxPosition(Qt::Vertical))));
        // The value is set directly rather than through MoveContent, so the whole client area is
        // painted anew.
        update(ClientRect());
    }
    event->accept();
}

// Keys use the same scroll codes as the bar, and End and Home jump to the bottom-right and
// top-left corners. The event always goes on to QWidget::keyPressEvent, which leaves it to the
// parent.
void Scroller::keyPressEvent(QKeyEvent* event) {
    if (state_.options & SCROLLER_KEYS) {
        switch (event->key()) {
        case Qt::Key_Up:
            Scroll(Qt::Vertical, ScrollCode::LineBack);
            break;
        case Qt::Key_Down:
            Scroll(Qt::Vertical, ScrollCode::LineForward);
            break;
        case Qt::Key_PageUp:
            Scroll(Qt::Vertical, ScrollCode::PageBack);
            break;
        case Qt::Key_PageDown:
            Scroll(Qt::Vertical, ScrollCode::PageForward);
            break;
        case Qt::Key_Left:
            Scroll(Qt::Horizontal, ScrollCode::LineBack);
            break;
        case Qt::Key_Right:
            Scroll(Qt::Horizontal, ScrollCode::LineForward);
            break;
        case Qt::Key_End:
            Scroll(Qt::Horizontal, ScrollCode::ToEnd);
            Scroll(Qt::Vertical, ScrollCode::ToEnd);
            break;
        case Qt::Key_Home:
            Scroll(Qt::Horizontal, ScrollCode::ToStart);
            Scroll(Qt::Vertical, ScrollCode::ToStart);
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

bool Scroller::eventFilter(QObject* watched, QEvent* event) {
    // The wheel scrolls the same way over the bars as over the content.
    if (event->type() == QEvent::Wheel && (watched == horizontal_ || watched == vertical_)) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Returning true keeps the bar from handling the wheel itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Null without a parent. The geometry is set before UpdateScrollbars(false), so the bars are laid
// out for the real size.
Scroller* CreateScroller(int x, int y, int width, int height, QWidget* parent, int innerWidth,
                         int innerHeight, int lineStep, int options) {
    if (!parent)
        return nullptr;
    auto* scroller = new Scroller(parent, innerWidth, innerHeight, lineStep, options);
    scroller->setGeometry(x, y, width, height);
    scroller->UpdateScrollbars(false);
    scroller->show();
    return scroller;
}

// Request numbers give access to a scroller through a plain QWidget. A widget that is not a
// Scroller (null included), every set request and any unknown number all give 0. For the set
// requests, `first` is the value, and a non-zero `second` asks for the repaint or the content
// move.
int SendScrollerRequest(QWidget* widget, int request, int first, int second) {
    auto* scroller = qobject_cast<Scroller*>(widget);
    if (!scroller)
        return 0;
    switch (request) {
    case SCROLLER_GET_INNER_WIDTH:
        return scroller->InnerWidth();
    case SCROLLER_GET_INNER_HEIGHT:
        return scroller->InnerHeight();
    case SCROLLER_GET_HPOS:
        return scroller->HorizontalPosition();
    case SCROLLER_GET_VPOS:
        return scroller->VerticalPosition();
    case SCROLLER_SET_INNER_WIDTH:
        scroller->SetInnerWidth(first, second != 0);
        return 0;
    case SCROLLER_SET_INNER_HEIGHT:
        scroller->SetInnerHeight(first, second != 0);
        return 0;
    case SCROLLER_SET_HPOS:
        scroller->SetHorizontalPosition(first, second != 0);
        return 0;
    case SCROLLER_SET_VPOS:
        scroller->SetVerticalPosition(first, second != 0);
        return 0;
    default:
        return 0;
    }
}

// Gives (0, 0) for a null widget or one that is not a Scroller.
QPoint GetScrollPosition(QWidget* scroller) {
    return QPoint(SendScrollerRequest(scroller, SCROLLER_GET_HPOS),
                  SendScrollerRequest(scroller, SCROLLER_GET_VPOS));
}
