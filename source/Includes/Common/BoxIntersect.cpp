/*
 * Finds where a segment enters a box, computing in double and rounding each result through Rnd;
 * the left or right edge is tried first, then the top or bottom edge.
 */
#include "Common/BoxIntersect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest integer, halves to even (the default rounding mode), kept within the int range.
int Rnd(double v) {
    // nearbyint follows the current rounding mode, so by default 2.5 gives 2 and 3.5 gives 4;
    // clamping before the cast keeps out-of-range values defined.
    const double r = std::nearbyint(v);
    return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

} // namespace

void BoxIntersect(float x1f, float y1f, float x2f, float y2f, float leftf, float topf, float rightf,
                  float bottomf, QPoint& point) {
    const double x1 = x1f, y1 = y1f, x2 = x2f, y2 = y2f;
    const double left = leftf, top = topf, right = rightf, bottom = bottomf;

    // These bounds make x2 - x1 positive, never zero; for (0,0)-(10,10) and left 5, py = 0 +
    // 10*5/10 = 5.
    if (x1 < left && left <= x2) {
        const int py = Rnd(y1 + (y2 - y1) * (left - x1) / (x2 - x1));
        point.setY(py);
        if (Rnd(top) <= py && py <= Rnd(bottom)) {
            point.setX(Rnd(left));
            return;
        }
    } else if (x1 > right && right >= x2) {
        const int py = Rnd(y1 + (y2 - y1) * (right - x1) / (x2 - x1));
        point.setY(py);
        if (Rnd(top) <= py && py <= Rnd(bottom)) {
            point.setX(Rnd(right));
            return;
        }
    }

    // As with the side edges, the two bounds keep y2 - y1 above zero.
    if (y1 < top && top <= y2) {
        const int px = Rnd(x1 + (x2 - x1) * (top - y1) / (y2 - y1));
        point.setX(px);
        if (Rnd(left) <= px && px <= Rnd(right)) {
            point.setY(Rnd(top));
            return;
        }
    } else if (y1 > bottom && bottom >= y2) {
        const int px = Rnd(x1 + (x2 - x1) * (bottom - y1) / (y2 - y1));
        point.setX(px);
        if (Rnd(left) <= px && px <= Rnd(right)) {
            point.setY(Rnd(bottom));
            return;
        }
    }
}
