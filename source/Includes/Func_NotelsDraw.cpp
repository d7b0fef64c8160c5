#include "Func_NotelsDraw.h"

#include "Common/BoxIntersect.h"
#include "Common/ColourUtil.h"
#include "Common/DrawMultilineText.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"

#include <QPainter>
#include <algorithm>
#include <map>

namespace {

// Coordinates farther out than this cannot reach the 1000 by 1000 picture with anything a notel
// draws, and are kept away from the painter's integer arithmetic.
constexpr qint64 DRAW_LIMIT = qint64(1) << 22;

bool InDrawRange(qint64 v) { return v >= -DRAW_LIMIT && v <= DRAW_LIMIT; }

const QColor CONNECTION_GREY(128, 128, 128);

QImage& Picture() {
    ProjectState& project = Project();
    if (project.workspacePicture.isNull())
        project.workspacePicture =
            QImage(WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE, QImage::Format_RGB32);
    return project.workspacePicture;
}

// A connection line: from the centre of its notel to where it enters its target's box.
struct Segment {
    qint64 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

Segment ConnectionSegment(const Notel& from, const Notel& to) {
    const qint64 sN = NotelDrawSize(from);
    const qint64 sT = NotelDrawSize(to);
    const qint64 fromX = from.x + sN / 2, fromY = from.y + sN / 2;
    const qint64 toX = to.x + sT / 2, toY = to.y + sT / 2;
    QPoint p(to.x, to.y);
    BoxIntersect(float(fromX), float(fromY), float(toX), float(toY), float(to.x), float(to.y),
                 float(to.x + sT + 10), float(to.y + sT + 10), p);
    return {fromX, fromY, p.x(), p.y()};
}

// Every pixel the segment may touch, its ends kept within the drawing range: whatever lies
// beyond cannot reach the picture.
QRect SegmentBounds(const Segment& s) {
    const auto clamp = [](qint64 v) { return int(std::clamp(v, -DRAW_LIMIT, DRAW_LIMIT)); };
    return QRect(QPoint(clamp(std::min(s.x1, s.x2)), clamp(std::min(s.y1, s.y2))),
                 QPoint(clamp(std::max(s.x1, s.x2)), clamp(std::max(s.y1, s.y2))))
        .adjusted(-1, -1, 1, 1);
}

// Draws the segment, cut to the neighbourhood of a picture of `extent` by `extent` first when an
// end lies far outside.
void DrawSegment(QPainter& painter, const Segment& s, int extent) {
    const qint64 x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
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

// The icon at the size it is drawn, ready to blend: scaling at every paint costs more than the
// rest of a notel.
const QImage& SizedIcon(const QImage& icon, int size) {
    static std::map<std::pair<qint64, int>, QImage> sized;
    const std::pair<qint64, int> key(icon.cacheKey(), size);
    const auto found = sized.find(key);
    if (found != sized.end())
        return found->second;
    if (sized.size() >= 64) // themes come and go; a theme has 17 icons
        sized.clear();
    QImage image = icon.size() == QSize(size, size)
                       ? icon
                       : icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return sized.emplace(key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        .first->second;
}

// How a notel shows: its icon's place and its title laid out below it.
struct NotelLook {
    bool shown = false;
    const NotelType* slot = nullptr;
    QRect icon; // empty without one
    QPoint titleAt;
    const MultilineTextBlock* title = nullptr;

    QRect Bounds() const { return shown ? icon | title->bounds.translated(titleAt) : QRect(); }
};

NotelLook LookOf(const Notel& n, MultilineTextFont& titles) {
    NotelLook look;
    if (n.type == COMPILATION_NOTEL_TYPE && n.content.isEmpty())
        return look;
    const int size = NotelDrawSize(n);
    if (!InDrawRange(n.x) || !InDrawRange(n.y) || !InDrawRange(size))
        return look;
    look.shown = true;
    look.slot = NotelDrawSlot(n);
    if (look.slot && size > 0 && !look.slot->icon.isNull())
        look.icon = QRect(n.x, n.y, size, size);
    look.titleAt = QPoint(n.x - 50, n.y + size + 5);
    look.title = &CachedMultilineText(titles, 100, 100 - (size + 5), n.title);
    return look;
}

// Draws a notel with the painter, whose font is already the title font.
void DrawLook(QPainter& painter, const Notel& n, const NotelLook& look) {
    if (!look.shown)
        return;
    const Theme& theme = Project().theme;
    const QColor colour =
        ColourToQColor(n.id == Project().selectedNotelId ? theme.selectedColour : theme.textColour);
    if (!look.icon.isEmpty())
        painter.drawImage(look.icon.topLeft(), SizedIcon(look.slot->icon, look.icon.width()));
    DrawMultilineTextBlock(painter, look.titleAt.x(), look.titleAt.y(), *look.title, colour);
}

// Whether what the notel draws may reach rows of `target`: its icon from y down, its title's
// lines from below the icon to at most a line below the title box, and any glyph's ink a line
// beyond that at the most. Ruling a notel out here saves looking its title up.
bool MayMeetRows(const Notel& n, const QRect& target, int lineHeight) {
    const qint64 size = NotelDrawSize(n);
    const qint64 top = qint64(n.y) - lineHeight;
    const qint64 bottom = qint64(n.y) + std::max<qint64>(size, 100 + 3 * qint64(lineHeight));
    return top <= target.bottom() && bottom >= target.top();
}

} // namespace

QFont TitleFont() {
    QFont font = App().titleFont;
    if (Project().boldBaseType != 0)
        font.setBold(true);
    return font;
}

void DrawNotel(QPainter& painter, const Notel& n) {
    const QFont font = TitleFont();
    painter.setFont(font);
    DrawLook(painter, n, LookOf(n, MultilineTextCacheFor(font, painter.device())));
}

void DrawNotel(const Notel& n) {
    QPainter painter(&Picture());
    DrawNotel(painter, n);
}

const QImage& DrawNotelsIn(const QRect& area) {
    QImage& picture = Picture();
    const QRect target = area.isValid() ? area & picture.rect() : QRect();
    if (target.isEmpty())
        return picture;
    ProjectState& project = Project();
    const std::vector<Notel>& list = project.notels;
    QPainter painter(&picture);
    painter.fillRect(target, ColourToQColor(project.theme.backgroundColour));

    // The lines are not clipped: a line cut to a box may step through other pixels than the
    // whole line, and each of them must come out exactly as in a whole rendering. What they
    // spill beyond `target` is never shown.
    const int extent = std::max(picture.width(), picture.height());
    painter.setPen(QPen(CONNECTION_GREY, 1));
    for (const Notel& from : list) {
        if (from.connect_id == -1)
            continue;
        const Notel* to = FindNotel(from.connect_id);
        if (!to)
            continue; // a connection from a file naming no notel draws nothing
        const Segment segment = ConnectionSegment(from, *to);
        if (SegmentBounds(segment).intersects(target))
            DrawSegment(painter, segment, extent);
    }

    // An empty project draws no title: its paint (the first one at start-up) does not wait for
    // the title font to be looked up.
    if (list.empty())
        return picture;
    // Icons and glyphs are blended pixel by pixel, so clipping them changes nothing within.
    painter.setClipRect(target);
    const QFont font = TitleFont();
    painter.setFont(font);
    // Titles renamed or gone since leave their layouts behind; a cache well beyond the project's
    // size starts again.
    TrimMultilineTextCache(2 * list.size() + 1024);
    MultilineTextFont& titles = MultilineTextCacheFor(font, &picture);
    const int lineHeight = painter.fontMetrics().height();
    for (const Notel& n : list) {
        if (!MayMeetRows(n, target, lineHeight))
            continue;
        const NotelLook look = LookOf(n, titles);
        if (look.Bounds().intersects(target))
            DrawLook(painter, n, look);
    }
    painter.end();
    return picture;
}

const QImage& DrawAllNotels() { return DrawNotelsIn(Picture().rect()); }

QRect NotelDrawBounds(const Notel& n) {
    return LookOf(n, MultilineTextCacheFor(TitleFont(), &Picture())).Bounds();
}

QRect NotelAndLinesBounds(const Notel& n) {
    const std::vector<Notel>& list = Project().notels;
    QRect bounds = NotelDrawBounds(n);
    if (n.connect_id != -1)
        if (const Notel* to = FindNotel(n.connect_id))
            bounds |= SegmentBounds(ConnectionSegment(n, *to));
    // Lines to it end at the first notel with its id, which is it unless ids repeat.
    if (const Notel* to = FindNotel(n.id))
        for (const Notel& from : list)
            if (from.connect_id == n.id)
                bounds |= SegmentBounds(ConnectionSegment(from, *to));
    return bounds;
}
