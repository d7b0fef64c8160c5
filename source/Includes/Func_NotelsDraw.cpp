#include "Func_NotelsDraw.h"

#include "Common/BoxIntersect.h"
#include "Common/ColourUtil.h"
#include "Common/DrawMultilineText.h"
#include "Func_Notels.h"
#include "QuillmarkAppState.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The segment with both ends within the drawing range: an end far outside is first moved along
// the line to the border of a box a little larger than a picture of `extent` by `extent`, and
// rounded to whole pixels. False when nothing of the segment comes near the picture.
bool SegmentInRange(const Segment& s, int extent, Segment& out) {
    if (InDrawRange(s.x1) && InDrawRange(s.y1) && InDrawRange(s.x2) && InDrawRange(s.y2)) {
        out = s;
        return true;
    }
    // Liang-Barsky against the box.
    const double lo = -16, hi = double(extent) + 16;
    const double x1 = double(s.x1), y1 = double(s.y1);
    const double dx = double(s.x2) - x1, dy = double(s.y2) - y1;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - lo, hi - x1, y1 - lo, hi - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    out = {qint64(std::llround(x1 + t0 * dx)), qint64(std::llround(y1 + t0 * dy)),
           qint64(std::llround(x1 + t1 * dx)), qint64(std::llround(y1 + t1 * dy))};
    return true;
}

// a / b rounded down, for b > 0.
qint64 FloorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Adds the pixels of the line from (a1, b1) to (a2, b2), |a2 - a1| >= |b2 - b1|, that lie within
// [aLo, aHi] x [bLo, bHi] to `runs`, each run of pixels in one row of the major axis as one
// rectangle; `swapped` says that a is y and b is x. The line steps one pixel along a from end to
// end, both ends included, with b kept in 16.16 fixed point (the way the raster engine's aliased
// lines step, so a line looks as it does drawn whole with QPainter). Every pixel is worked out
// from the ends alone: the pixels within a box are the same whatever else is drawn, and whatever
// the device.
void AddLineRuns(qint64 a1, qint64 b1, qint64 a2, qint64 b2, qint64 aLo, qint64 aHi, qint64 bLo,
                 qint64 bHi, bool swapped, std::vector<QRect>& runs) {
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const qint64 da = a2 - a1;
    const qint64 inc = da == 0 ? 0 : ((b2 - b1) * 65536) / da; // rounded towards zero
    const qint64 start = b1 * 65536 + (inc > 0 ? inc - (inc >> 1) : 0);
    // The steps k = 0 .. da whose pixel lies within the box.
    qint64 kLo = std::max<qint64>(0, aLo - a1);
    qint64 kHi = std::min<qint64>(da, aHi - a1);
    const qint64 low = bLo * 65536 - start;            // start + k inc >= low
    const qint64 high = (bHi + 1) * 65536 - 1 - start; // start + k inc <= high
    if (inc > 0) {
        kLo = std::max(kLo, -FloorDiv(-low, inc));
        kHi = std::min(kHi, FloorDiv(high, inc));
    } else if (inc < 0) {
        kLo = std::max(kLo, -FloorDiv(high, -inc));
        kHi = std::min(kHi, FloorDiv(-low, -inc));
    } else if (low > 0 || high < 0) {
        return;
    }
    if (kLo > kHi)
        return;
    const auto add = [&](qint64 a, qint64 b, qint64 length) {
        runs.push_back(swapped ? QRect(int(b), int(a), 1, int(length))
                               : QRect(int(a), int(b), int(length), 1));
    };
    qint64 runStart = kLo;
    qint64 runB = (start + kLo * inc) >> 16;
    for (qint64 k = kLo + 1; k <= kHi; ++k) {
        const qint64 b = (start + k * inc) >> 16;
        if (b != runB) {
            add(a1 + runStart, runB, k - runStart);
            runStart = k;
            runB = b;
        }
    }
    add(a1 + runStart, runB, kHi + 1 - runStart);
}

// Adds the pixels of the segment within `box` to `runs`.
void AddSegmentRuns(const Segment& s, const QRect& box, std::vector<QRect>& runs) {
    const qint64 dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    if (std::abs(dx) < std::abs(dy))
        AddLineRuns(s.y1, s.x1, s.y2, s.x2, box.top(), box.bottom(), box.left(), box.right(), true,
                    runs);
    else
        AddLineRuns(s.x1, s.y1, s.x2, s.y2, box.left(), box.right(), box.top(), box.bottom(), false,
                    runs);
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

// Whether what the notel draws may reach columns of `target`: its icon, and its title no
// farther sideways than MultilineTextReach tells. Ruling a notel out here saves laying its title
// out; a title laid out already has its bounds at hand.
bool MayMeetColumns(const Notel& n, const QRect& target, MultilineTextFont& titles) {
    const qint64 size = NotelDrawSize(n);
    if (size > 0 && qint64(n.x) <= target.right() && qint64(n.x) + size > target.left())
        return true;
    if (!InDrawRange(size))
        return true; // LookOf decides
    if (FindMultilineText(titles, 100, 100 - (int(size) + 5), n.title))
        return true; // its bounds decide
    const int reach = MultilineTextReach(titles, 100, n.title);
    if (reach < 0)
        return true;
    const qint64 middle = n.x; // of the title box, 100 wide from x - 50
    return middle - reach <= target.right() && middle + reach >= target.left();
}

} // namespace

QFont StandardTitleFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    return font;
}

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

void PaintWorkspace(QPainter& painter, const QRect& area, const QSize& pictureSize) {
    const QRect target = area.isValid() ? area & QRect(QPoint(0, 0), pictureSize) : QRect();
    if (target.isEmpty())
        return;
    ProjectState& project = Project();
    const std::vector<Notel>& list = project.notels;
    painter.save();
    painter.fillRect(target, ColourToQColor(project.theme.backgroundColour));

    // A line reaching beyond `target` is stepped out here rather than by the painter: the
    // painter cuts a line to its device before stepping it, and a cut line may step through other
    // pixels than the whole one. Worked out from the ends alone, each pixel comes out the same in
    // any part painted and on any device. A line with both ends within `target` lies within the
    // device, and the painter, drawing it uncut, steps through the same pixels faster (a test
    // holds the two to each other); not so where the device's pixels are not the picture's.
    const bool painterSteps = painter.deviceTransform().type() <= QTransform::TxTranslate;
    const int extent = std::max(pictureSize.width(), pictureSize.height());
    std::vector<QRect> runs;
    std::vector<QLine> uncut;
    for (const Notel& from : list) {
        if (from.connect_id == -1)
            continue;
        const Notel* to = FindNotel(from.connect_id);
        if (!to)
            continue; // a connection from a file naming no notel draws nothing
        const Segment segment = ConnectionSegment(from, *to);
        Segment s;
        if (!SegmentBounds(segment).intersects(target) || !SegmentInRange(segment, extent, s))
            continue;
        const QPoint p1(int(s.x1), int(s.y1)), p2(int(s.x2), int(s.y2));
        if (painterSteps && target.contains(p1) && target.contains(p2))
            uncut.emplace_back(p1, p2);
        else
            AddSegmentRuns(s, target, runs);
    }
    // Runs of one pixel (most of a steep line's) are cheaper to the painter as points.
    std::vector<QPoint> points;
    if (painterSteps) {
        const auto single = [](const QRect& run) { return run.width() == 1 && run.height() == 1; };
        for (const QRect& run : runs)
            if (single(run))
                points.push_back(run.topLeft());
        runs.erase(std::remove_if(runs.begin(), runs.end(), single), runs.end());
    }
    painter.setPen(QPen(CONNECTION_GREY, 1));
    if (!uncut.empty())
        painter.drawLines(uncut.data(), int(uncut.size()));
    if (!points.empty())
        painter.drawPoints(points.data(), int(points.size()));
    if (!runs.empty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(CONNECTION_GREY);
        painter.drawRects(runs.data(), int(runs.size()));
        painter.setBrush(Qt::NoBrush);
    }

    // An empty project draws no title: its paint (the first one at start-up) does not wait for
    // the title font to be looked up.
    if (!list.empty()) {
        // Icons and glyphs are blended pixel by pixel, so clipping them changes nothing within.
        painter.setClipRect(target, Qt::IntersectClip);
        const QFont font = TitleFont();
        painter.setFont(font);
        // Titles renamed or gone since leave their layouts behind; a cache well beyond the
        // project's size starts again.
        TrimMultilineTextCache(2 * list.size() + 1024);
        MultilineTextFont& titles = MultilineTextCacheFor(font, painter.device());
        const int lineHeight = painter.fontMetrics().height();
        for (const Notel& n : list) {
            if (!MayMeetRows(n, target, lineHeight) || !MayMeetColumns(n, target, titles))
                continue;
            const NotelLook look = LookOf(n, titles);
            if (look.Bounds().intersects(target))
                DrawLook(painter, n, look);
        }
    }
    painter.restore();
}

const QImage& DrawNotelsIn(const QRect& area) {
    QImage& picture = Picture();
    QPainter painter(&picture);
    PaintWorkspace(painter, area, picture.size());
    return picture;
}

const QImage& DrawAllNotels() { return DrawNotelsIn(Picture().rect()); }

void AddLinePixels(const QPoint& from, const QPoint& to, const QRect& box,
                   std::vector<QRect>& runs) {
    AddSegmentRuns({from.x(), from.y(), to.x(), to.y()}, box, runs);
}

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
