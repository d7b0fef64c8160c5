#include "Func_NotelsDraw.h"

#include "Common/BoxIntersect.h"
#include "Common/ColourUtil.h"
#include "Common/DrawMultilineText.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"

#include <QPainter>
#include <algorithm>
#include <unordered_map>

namespace {

// Coordinates farther out than this cannot reach the picture (at most a few thousand pixels
// wide) with anything a notel draws, and are kept away from the painter's integer arithmetic.
constexpr qint64 DRAW_LIMIT = qint64(1) << 22;

bool InDrawRange(qint64 v) { return v >= -DRAW_LIMIT && v <= DRAW_LIMIT; }

const QColor CONNECTION_GREY(128, 128, 128);

// Draws the segment, cut to the neighbourhood of a picture of `extent` by `extent` first when an
// end lies far outside.
void DrawSegment(QPainter& painter, qint64 x1, qint64 y1, qint64 x2, qint64 y2, int extent) {
    if (InDrawRange(x1) && InDrawRange(y1) && InDrawRange(x2) && InDrawRange(y2)) {
        painter.drawLine(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
        return;
    }
    // Liang-Barsky against a box a little larger than the picture.
    const double lo = -16, hi = double(extent) + 16;
    const double dx = double(x2) - double(x1), dy = double(y2) - double(y1);
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x1) - lo, hi - double(x1), double(y1) - lo, hi - double(y1)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return;
    }
    painter.drawLine(QPointF(double(x1) + t0 * dx, double(y1) + t0 * dy),
                     QPointF(double(x1) + t1 * dx, double(y1) + t1 * dy));
}

} // namespace

namespace {

// Draws one notel with the painter, whose font is already the title font with these metrics.
void DrawNotelInTitleFont(QPainter& painter, const QFontMetrics& metrics, const Notel& n) {
    if (n.type == COMPILATION_NOTEL_TYPE && n.content.isEmpty())
        return;
    const NotelType* slot = NotelDrawSlot(n);
    const int size = NotelDrawSize(n);
    if (!InDrawRange(n.x) || !InDrawRange(n.y) || !InDrawRange(size))
        return;
    const Theme& theme = Project().theme;
    const QColor colour =
        ColourToQColor(n.id == Project().selectedNotelId ? theme.selectedColour : theme.textColour);
    if (slot && size > 0 && !slot->icon.isNull())
        painter.drawImage(QRect(n.x, n.y, size, size), slot->icon);
    DrawMultilineText(painter, metrics, n.x - 50, n.y + size + 5, 100, 100 - (size + 5), n.title,
                      colour);
}

} // namespace

QFont TitleFont() {
    QFont font = App().titleFont;
    if (Project().boldBaseType != 0)
        font.setBold(true);
    return font;
}

void DrawNotel(QPainter& painter, const Notel& n) {
    painter.setFont(TitleFont());
    DrawNotelInTitleFont(painter, painter.fontMetrics(), n);
}

void DrawNotel(const Notel& n) {
    ProjectState& project = Project();
    if (project.workspacePicture.isNull())
        project.workspacePicture =
            QImage(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE, QImage::Format_RGB32);
    QPainter painter(&project.workspacePicture);
    DrawNotel(painter, n);
}

const QImage& DrawAllNotels() {
    ProjectState& project = Project();
    if (project.workspacePicture.isNull())
        project.workspacePicture =
            QImage(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE, QImage::Format_RGB32);
    const std::vector<Notel>& list = project.notels;
    QPainter painter(&project.workspacePicture);
    const QRect area = project.workspacePicture.rect();
    painter.fillRect(area, ColourToQColor(project.theme.backgroundColour));

    // The first notel with each id, as a walk of the list would find it.
    std::unordered_map<int, size_t> firstWithId;
    firstWithId.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        firstWithId.emplace(list[i].id, i);

    painter.setPen(QPen(CONNECTION_GREY, 1));
    for (const Notel& from : list) {
        if (from.connect_id == -1)
            continue;
        const auto found = firstWithId.find(from.connect_id);
        if (found == firstWithId.end())
            continue; // a connection from a file naming no notel draws nothing
        const Notel& to = list[found->second];
        const qint64 sN = NotelDrawSize(from);
        const qint64 sT = NotelDrawSize(to);
        const qint64 fromX = from.x + sN / 2, fromY = from.y + sN / 2;
        const qint64 toX = to.x + sT / 2, toY = to.y + sT / 2;
        QPoint p(to.x, to.y);
        BoxIntersect(float(fromX), float(fromY), float(toX), float(toY), float(to.x), float(to.y),
                     float(to.x + sT + 10), float(to.y + sT + 10), p);
        DrawSegment(painter, fromX, fromY, p.x(), p.y(), std::max(area.width(), area.height()));
    }

    painter.setFont(TitleFont());
    const QFontMetrics metrics = painter.fontMetrics();
    for (const Notel& n : list)
        DrawNotelInTitleFont(painter, metrics, n);
    painter.end();
    return project.workspacePicture;
}
