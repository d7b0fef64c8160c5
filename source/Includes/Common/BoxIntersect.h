// Where a connection line meets the border of its target's box.
#pragma once

#include <QPoint>

// Writes into `point` where the segment from (x1, y1) to (x2, y2) enters the box, trying the
// left or right edge first and then the top or bottom edge. A coordinate computed for an edge
// stays written even when the crossing lies outside the box's extent on that edge; a segment
// that starts inside the box, or crosses no edge towards it, leaves `point` unchanged. Results
// are rounded to the nearest integer, halves to even.
void BoxIntersect(float x1, float y1, float x2, float y2, float left, float top, float right,
                  float bottom, QPoint& point);
