#include "Common/BoxIntersect.h"

#include <gtest/gtest.h>

namespace {

struct BoxCase {
    const char* name;
    float x1, y1, x2, y2;
    float left, top, right, bottom;
    QPoint start;
    QPoint expected;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxIntersectCases : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxIntersectCases, WritesThePointWhereTheSegmentEntersTheBox) {
    const BoxCase& c = GetParam();
    QPoint point = c.start;
    BoxIntersect(c.x1, c.y1, c.x2, c.y2, c.left, c.top, c.right, c.bottom, point);
    EXPECT_EQ(point, c.expected);
}

// The box (100, 40)-(150, 60) and a starting point at its top-left corner unless noted.
const BoxCase kCases[] = {
    {"LeftEdge", 0, 50, 200, 50, 100, 40, 150, 60, {100, 40}, {100, 50}},
    {"TopEdge", 125, 0, 125, 200, 100, 40, 150, 60, {100, 40}, {125, 40}},
    {"RightEdge", 300, 50, 0, 50, 100, 40, 150, 60, {100, 40}, {150, 50}},
    {"BottomEdge", 125, 100, 125, 0, 100, 40, 150, 60, {100, 40}, {125, 60}},
    {"StartInsideLeavesThePoint", 120, 50, 300, 50, 100, 40, 150, 60, {100, 40}, {100, 40}},
    {"BothEndsLeftOfTheBoxLeaveThePoint", 0, 50, 90, 50, 100, 40, 150, 60, {7, 8}, {7, 8}},
    // The left edge's line is crossed at y = 15, above the box; the top edge gives x = 116.67.
    {"LeftMissThenTop", 90, 0, 130, 60, 100, 40, 150, 60, {100, 40}, {117, 40}},
    // Crossing the left edge's line outside the box with no top or bottom crossing leaves the
    // y computed for the left edge written and the x as it came in.
    {"LeftMissLeavesYWritten", 0, 0, 200, 10, 100, 40, 150, 60, {100, 40}, {100, 5}},
    // Both crossings miss the box: each leaves the coordinate it computed.
    {"LeftAndTopMissLeaveBothWritten", 0, 0, 400, 80, 100, 40, 150, 60, {100, 40}, {200, 20}},
    // A segment ending exactly on the left edge still crosses it.
    {"EndOnTheLeftEdge", 0, 50, 100, 50, 100, 40, 150, 60, {0, 0}, {100, 50}},
    // The crossing on the corner counts as inside (borders included).
    {"ThroughTheCorner", 80, 20, 120, 60, 100, 40, 150, 60, {0, 0}, {100, 40}},
    // Halves round to even: 2.5 -> 2, 3.5 -> 4, and the box's own edges likewise.
    {"HalfRoundsDownToEven", 0, 0, 5, 10, 0, 5, 10, 20, {-1, -1}, {2, 5}},
    {"HalfRoundsUpToEven", 0, 0, 7, 10, 0, 5, 10, 20, {-1, -1}, {4, 5}},
    {"BoxEdgesRoundHalfToEven", 0, 50.5f, 200, 50.5f, 100.5f, 40, 150, 60, {0, 0}, {100, 50}},
    {"BoxEdgesRoundHalfToEvenUp", 0, 51.5f, 200, 51.5f, 101.5f, 40, 150, 60, {0, 0}, {102, 52}},
};

INSTANTIATE_TEST_SUITE_P(Table, BoxIntersectCases, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(BoxIntersect, CoordinatesFarBeyondTheIntRangeStayWithinIt) {
    QPoint point(1, 2);
    BoxIntersect(-3e9f, 0, 3e9f, 0, 2.5e9f, -10, 2.6e9f, 10, point);
    EXPECT_EQ(point, QPoint(std::numeric_limits<int>::max(), 0));
}

} // namespace
