// The scroller container: bar layout, the requests, and scrolling by wheel, keys and bar.
#include "Scroller/Scroller.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <vector>

namespace {

// The parent is shown and exposed before any scroller is made, so scrollers created inside it are
// visible, can take focus, and can be grabbed as images.
class ScrollerTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        parent_.resize(1000, 1000);
        parent_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }

    // The defaults are options 3 and a line step of 20 pixels; the key and wheel tables below
    // count in steps of 20.
    Scroller* Make(int innerWidth, int innerHeight, int width, int height, int options = 3,
                   int lineStep = 20) {
        return CreateScroller(0, 0, width, height, &parent_, innerWidth, innerHeight, lineStep,
                              options);
    }

    static QPoint Pos(Scroller* s) { return GetScrollPosition(s); }

    // Sends a purely vertical angle delta at local point (5, 5). In Qt's units a standard notch is
    // 120, and a positive value scrolls up.
    static void Wheel(QWidget* target, int delta) {
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
    }

    // Where a part of a scroll bar (arrow, page area, thumb) is drawn.
    static QPoint PartCentre(QScrollBar* bar, QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        if (bar->orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
    }

    // The bar sizes are read once from Scroller, so the expected client sizes follow the style in
    // use.
    const int sbw = Scroller::ScrollBarWidth();
    const int sbh = Scroller::ScrollBarHeight();
    QWidget parent_;
};

TEST_F(ScrollerTest, CreationNeedsAParentAndRequestsToOtherWidgetsAnswerZero) {
    // Without a parent no scroller is made. A null scroller reads as position (0, 0), and a
    // request sent to a widget that is not a scroller answers 0.
    EXPECT_EQ(CreateScroller(0, 0, 100, 100, nullptr, 10, 10, 20, 3), nullptr);
    Scroller* s = Make(500, 500, 200, 150);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(Pos(s), QPoint(0, 0));
    EXPECT_EQ(SendScrollerRequest(&parent_, SCROLLER_GET_INNER_WIDTH), 0);
    EXPECT_EQ(SendScrollerRequest(s, 0x409, 1, 1), 0);
    EXPECT_EQ(GetScrollPosition(nullptr), QPoint(0, 0));
}

// Worked case WidthJustTooLargePullsInAVerticalBar: the inner width of 201 needs a horizontal bar.
// That bar leaves a client height of 150 - sbh, and the inner height of 151 - sbh is then 1 too
// tall, so the vertical bar comes as well.
struct LayoutCase {
    const char* name;
    // Inner size relative to the window (200 by 150): width + dw (- bar width when barW), etc.
    int dw;
    bool minusBarWidth;
    int dh;
    bool minusBarHeight;
    bool horizontal;
    bool vertical;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ScrollerLayout : public ScrollerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ScrollerLayout, ShowsTheBarsTheInnerSizeNeeds) {
    const LayoutCase& c = GetParam();
    const int innerWidth = 200 + c.dw - (c.minusBarWidth ? sbw : 0);
    const int innerHeight = 150 + c.dh - (c.minusBarHeight ? sbh : 0);
    Scroller* s = Make(innerWidth, innerHeight, 200, 150);
    EXPECT_EQ(!s->Bar(Qt::Horizontal)->isHidden(), c.horizontal);
    EXPECT_EQ(!s->Bar(Qt::Vertical)->isHidden(), c.vertical);
    // The client loses the width of a shown vertical bar and the height of a shown horizontal bar.
    const QSize client(200 - (c.vertical ? sbw : 0), 150 - (c.horizontal ? sbh : 0));
    EXPECT_EQ(s->ClientRect(), QRect(QPoint(0, 0), client));
    // Each bar's last position shows the inner area's end at the client's edge.
    EXPECT_EQ(s->Bar(Qt::Horizontal)->maximum(), std::max(0, innerWidth - client.width()));
    EXPECT_EQ(s->Bar(Qt::Vertical)->maximum(), std::max(0, innerHeight - client.height()));
    EXPECT_EQ(s->Bar(Qt::Vertical)->pageStep(), client.height());
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_GET_INNER_WIDTH), innerWidth);
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_GET_INNER_HEIGHT), innerHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollerLayout,
    ::testing::Values(
        LayoutCase{"SmallerInBothDirections", -100, false, -100, false, false, false},
        LayoutCase{"ExactlyTheWindow", 0, false, 0, false, false, false},
        // A horizontal bar's height makes the inner height no longer fit.
        LayoutCase{"WidthJustTooLargePullsInAVerticalBar", 1, false, 1, true, true, true},
        LayoutCase{"WidthJustTooLargeHeightStillFits", 1, false, 0, true, true, false},
        // A vertical bar's width makes the inner width no longer fit.
        LayoutCase{"HeightJustTooLargePullsInAHorizontalBar", 1, true, 1, false, true, true},
        LayoutCase{"HeightJustTooLargeWidthStillFits", 0, true, 1, false, false, true},
        LayoutCase{"LargerInBothDirections", 300, false, 300, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// An inner size of -1 takes the client size, so no bar is needed and the requests answer 180 and
// 120.
TEST_F(ScrollerTest, AnInnerSizeOfMinusOneIsTheClientSize) {
    Scroller* s = Make(-1, -1, 180, 120);
    EXPECT_TRUE(s->Bar(Qt::Horizontal)->isHidden());
    EXPECT_TRUE(s->Bar(Qt::Vertical)->isHidden());
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_GET_INNER_WIDTH), 180);
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_GET_INNER_HEIGHT), 120);
}

TEST_F(ScrollerTest, ShrinkingTheInnerHeightAtTheBottomPullsThePositionBack) {
    Scroller* s = Make(1000, 1000, 300, 300);
    const int clientHeight = s->ClientRect().height();
    SendScrollerRequest(s, SCROLLER_SET_VPOS, 1000 - clientHeight, 1);
    SendScrollerRequest(s, SCROLLER_SET_HPOS, 50, 1);
    ASSERT_EQ(Pos(s), QPoint(50, 1000 - clientHeight));
    // Scrolled to the bottom at 1000 - clientHeight, a new inner height of 500 lowers the last
    // position to 500 - clientHeight, and the position is pulled back to it. The horizontal 50 is
    // untouched.
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_SET_INNER_HEIGHT, 500, 1), 0);
    EXPECT_EQ(Pos(s), QPoint(50, 500 - clientHeight));
    EXPECT_EQ(SendScrollerRequest(s, SCROLLER_GET_INNER_HEIGHT), 500);
    // Shrinking below the window hides the bar and takes the position back to 0.
    SendScrollerRequest(s, SCROLLER_SET_INNER_HEIGHT, 100, 0);
    EXPECT_TRUE(s->Bar(Qt::Vertical)->isHidden());
    EXPECT_EQ(Pos(s), QPoint(50, 0));
    // Growing keeps the positions.
    SendScrollerRequest(s, SCROLLER_SET_INNER_WIDTH, 2000, 1);
    EXPECT_EQ(Pos(s), QPoint(50, 0));
}

TEST_F(ScrollerTest, GrowingTheWindowAtTheEndPullsThePositionsBack) {
    Scroller* s = Make(1000, 1000, 300, 300);
    QTest::keyClick(s, Qt::Key_End);
    ASSERT_EQ(Pos(s), QPoint(1000 - s->ClientRect().width(), 1000 - s->ClientRect().height()));
    // At 600 by 700 both bars remain, and the position follows the new last position, 1000 minus
    // the new client size. At 1100 by 1100 everything fits, so both positions return to 0.
    s->resize(600, 700);
    EXPECT_EQ(Pos(s), QPoint(1000 - s->ClientRect().width(), 1000 - s->ClientRect().height()));
    EXPECT_EQ(s->ClientRect().size(), QSize(600 - sbw, 700 - sbh));
    s->resize(1100, 1100);
    EXPECT_EQ(Pos(s), QPoint(0, 0));
    EXPECT_TRUE(s->Bar(Qt::Vertical)->isHidden());
}

// Out-of-range values are ignored, not clamped: -1 and last + 1 leave the position at 100. Each
// case builds on the one before.
TEST_F(ScrollerTest, SettingAPositionOutsideTheRangeDoesNothing) {
    Scroller* s = Make(1000, 1000, 300, 300);
    const int last = 1000 - s->ClientRect().width();
    struct Case {
        int request;
        int value;
        QPoint expected;
    };
    const Case cases[] = {
        {SCROLLER_SET_HPOS, 100, {100, 0}},     {SCROLLER_SET_HPOS, -1, {100, 0}},
        {SCROLLER_SET_HPOS, last + 1, {100, 0}}, {SCROLLER_SET_HPOS, last, {last, 0}},
        {SCROLLER_SET_VPOS, 5, {last, 5}},       {SCROLLER_SET_VPOS, -20, {last, 5}},
        {SCROLLER_SET_VPOS, 100000, {last, 5}},  {SCROLLER_SET_HPOS, 0, {0, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendScrollerRequest(s, c.request, c.value, 1), 0);
        EXPECT_EQ(Pos(s), c.expected) << std::hex << c.request << std::dec << " " << c.value;
    }
    // Without the second parameter only the bar moves: the position is still taken.
    SendScrollerRequest(s, SCROLLER_SET_VPOS, 77, 0);
    EXPECT_EQ(Pos(s).y(), 77);
}

// Each whole notch of 120 moves one step of 20, and upward deltas lower the position. For example,
// -240 goes from 100 to 140, 119 does nothing, and 360 from 30 would reach -30 but stops at 0.
TEST_F(ScrollerTest, TheWheelScrollsWholeNotchesOfOneLineStepEach) {
    struct Case {
        int start;
        int delta;
        int expected;
    };
    const Case cases[] = {
        {100, 120, 80},   {100, 60, 100},  {100, -240, 140}, {100, 119, 100}, {100, -119, 100},
        {100, 239, 80},   {30, 360, 0},    {0, 120, 0},      {100, -360, 160},
        {700, -1200, 700}, // clamped at the end: 1000 - 300
    };
    for (const Case& c : cases) {
        // A new scroller for each case keeps a remainder from one case's delta from carrying into
        // the next.
        Scroller* s = Make(-1, 1000, 300, 300);
        ASSERT_EQ(s->ClientRect().height(), 300);
        SendScrollerRequest(s, SCROLLER_SET_VPOS, c.start, 1);
        ASSERT_EQ(Pos(s).y(), c.start);
        Wheel(s, c.delta);
        EXPECT_EQ(Pos(s).y(), c.expected) << "from " << c.start << " by " << c.delta;
    }
    // Over a bar the wheel scrolls the same way.
    Scroller* both = Make(1000, 1000, 300, 300);
    Wheel(both->Bar(Qt::Horizontal), -120);
    EXPECT_EQ(Pos(both), QPoint(0, 20));
}

// A touchpad sends many small deltas: they add up, a step for every whole notch gathered.
TEST_F(ScrollerTest, SmallWheelDeltasAddUpToWholeSteps) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        int expected; // from 100, a step of 20
    } cases[] = {
        {"three thirds down", {-40, -40, -40}, 120},
        {"four quarters up", {30, 30, 30, 30}, 80},
        {"two and a half notches", {-50, -50, -50, -50, -50, -50}, 140},
        {"back and forth", {-100, 100, -100, 100}, 100},
        {"one short of a notch", {-60, -59}, 100},
    };
    for (const Case& c : cases) {
        Scroller* s = Make(-1, 1000, 300, 300);
        SendScrollerRequest(s, SCROLLER_SET_VPOS, 100, 1);
        for (int delta : c.deltas)
            Wheel(s, delta);
        EXPECT_EQ(Pos(s).y(), c.expected) << c.name;
    }
}

// With the inner area smaller than the window there are no bars and no range, so neither the wheel
// nor any key moves the position.
TEST_F(ScrollerTest, TheWheelAndTheKeysDoNothingWhenTheInnerAreaFits) {
    Scroller* s = Make(100, 100, 300, 300);
    Wheel(s, -480);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_End})
        QTest::keyClick(s, key);
    EXPECT_EQ(Pos(s), QPoint(0, 0));
}

// The steps run in sequence, each from the last position. Left at x 0 stays put, PageDown moves by
// the client height, End reaches the far corner on both axes at once, keys pressed at the end
// change nothing, and Home returns to (0, 0).
TEST_F(ScrollerTest, TheKeysScrollByLineAndPageAndHomeAndEndGoToTheCornersInOnePress) {
    Scroller* s = Make(1000, 1000, 300, 300);
    const QSize client = s->ClientRect().size();
    const QPoint end(1000 - client.width(), 1000 - client.height());
    struct Step {
        Qt::Key key;
        QPoint expected;
    };
    const Step steps[] = {
        {Qt::Key_Down, {0, 20}},
        {Qt::Key_Down, {0, 40}},
        {Qt::Key_Right, {20, 40}},
        {Qt::Key_Up, {20, 20}},
        {Qt::Key_Left, {0, 20}},
        {Qt::Key_Left, {0, 20}},
        {Qt::Key_PageDown, {0, 20 + client.height()}},
        {Qt::Key_PageUp, {0, 20}},
        {Qt::Key_PageUp, {0, 0}},
        {Qt::Key_End, end},
        {Qt::Key_Down, end},
        {Qt::Key_PageDown, end},
        {Qt::Key_Right, end},
        {Qt::Key_Home, {0, 0}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(s, step.key);
        EXPECT_EQ(Pos(s), step.expected) << "key " << step.key;
    }
}

TEST_F(ScrollerTest, WithoutTheKeyOptionTheKeysDoNotScroll) {
    // SCROLLER_TRACK_THUMB alone leaves out SCROLLER_KEYS, so the keys must not scroll.
    Scroller* s = Make(1000, 1000, 300, 300, SCROLLER_TRACK_THUMB);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right})
        QTest::keyClick(s, key);
    EXPECT_EQ(Pos(s), QPoint(0, 0));
}

TEST_F(ScrollerTest, ALeftPressTakesTheFocusAndTheBackgroundIsWhite) {
    parent_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    Scroller* s = Make(1000, 1000, 300, 300);
    // A right click must not take the focus; only a left press does.
    QTest::mouseClick(s, Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_FALSE(s->hasFocus());
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_TRUE(s->hasFocus());
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(30, 30));
    // The grab covers only the client rectangle, so the bars are left out of the white check at
    // the three corner and centre points.
    const QImage shot = s->grab(s->ClientRect()).toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 150), QPoint(s->ClientRect().width() - 1, 0)})
        EXPECT_EQ(shot.pixelColor(p), QColor(Qt::white));
}

TEST_F(ScrollerTest, ClickingTheBarsArrowsAndPageAreasScrollsByLineAndPage) {
    // With a line step of 25, the arrows move 25 and the page areas move by the client height. A
    // further SubLine at 0 stays at 0.
    Scroller* s = Make(1000, 1000, 300, 300, 3, 25);
    QScrollBar* bar = s->Bar(Qt::Vertical);
    const int page = s->ClientRect().height();
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartCentre(bar, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(Pos(s).y(), 25);
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartCentre(bar, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(Pos(s).y(), 25 + page);
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartCentre(bar, QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(Pos(s).y(), page);
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartCentre(bar, QStyle::SC_ScrollBarSubPage));
    EXPECT_EQ(Pos(s).y(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, PartCentre(bar, QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(Pos(s).y(), 0);
}

// With tracking on, the position grows during the drag itself, and the release adds no second
// jump.
TEST_F(ScrollerTest, WithThumbTrackingTheContentFollowsTheDragAndReleasingDoesNotScrollAgain) {
    Scroller* s = Make(1000, 1000, 300, 300, SCROLLER_TRACK_THUMB | SCROLLER_KEYS);
    QScrollBar* bar = s->Bar(Qt::Vertical);
    const QPoint thumb = PartCentre(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(bar, thumb + QPoint(0, 40));
    const int during = Pos(s).y();
    EXPECT_GT(during, 0) << "the position follows the thumb";
    QTest::mouseMove(bar, thumb + QPoint(0, 80));
    const int later = Pos(s).y();
    EXPECT_GT(later, during);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(0, 80));
    EXPECT_EQ(Pos(s).y(), later);
}

// Without tracking, only the slider moves while dragging. The content jumps on release to exactly
// the slider's position.
TEST_F(ScrollerTest, WithoutThumbTrackingTheContentMovesOnlyWhenTheThumbIsReleased) {
    Scroller* s = Make(1000, 1000, 300, 300, SCROLLER_KEYS);
    QScrollBar* bar = s->Bar(Qt::Horizontal);
    const QPoint thumb = PartCentre(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(bar, thumb + QPoint(60, 0));
    EXPECT_EQ(Pos(s).x(), 0) << "the thumb moves, the content does not";
    EXPECT_GT(bar->sliderPosition(), 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(60, 0));
    EXPECT_GT(Pos(s).x(), 0);
    EXPECT_EQ(Pos(s).x(), bar->sliderPosition());
}

} // namespace
