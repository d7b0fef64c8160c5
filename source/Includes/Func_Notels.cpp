#include "Func_Notels.h"

#include "Common/BoxIntersect.h"
#include "Common/ColourUtil.h"
#include "Common/DrawMultilineText.h"
#include "Func_Compilations.h"
#include "Platform.h"

#include <QPainter>
#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

std::vector<Notel>& Notels() { return Project().notels; }
int& Cursor() { return Project().cursor; }

// Runs `walk` and puts the cursor back to the index it had, unless there was no current notel.
template <typename Walk> auto KeepingCursor(Walk walk) {
    const int saved = Cursor();
    auto result = walk();
    if (saved >= 0)
        Cursor() = saved;
    return result;
}

// A fresh id from the counter. A file may hold ids up to the top of the int range, and the
// counter does not go past it: from there on, the lowest id that no notel has is taken.
int NewNotelId() {
    ProjectState& project = Project();
    if (project.nextNotelId < std::numeric_limits<int>::max())
        return project.nextNotelId++;
    std::vector<int> used;
    for (const Notel& n : Notels())
        if (n.id >= 0)
            used.push_back(n.id);
    std::sort(used.begin(), used.end());
    int candidate = 0;
    for (int id : used) {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

} // namespace

Notel* CurrentNotel() {
    auto& list = Notels();
    const int c = Cursor();
    if (c < 0 || c >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(c)];
}

bool NotelExists(int id) {
    for (const Notel& n : Notels())
        if (n.id == id)
            return true;
    return false;
}

const NotelType* ThemeTypeSlot(int type) {
    if (type < 0 || type >= THEME_TYPE_SLOTS)
        return nullptr;
    return &Project().theme.types[static_cast<size_t>(type)];
}

int NotelBoxSize(const Notel& n) {
    if (n.type == COMPILATION_NOTEL_TYPE)
        return COMPILATION_NOTEL_BOX;
    const NotelType* slot = ThemeTypeSlot(n.type);
    return slot ? slot->size : 0;
}

int AddNotel(int x, int y, const QString& title, const QString& desc, int type, int state,
             const QString& content, int id, int connect_id) {
    auto& list = Notels();
    ProjectState& project = Project();
    const size_t at = CurrentNotel() ? static_cast<size_t>(Cursor()) + 1 : 0;

    Notel n;
    n.type = type;
    n.title = title;
    n.desc = desc;
    n.x = x;
    n.y = y;
    n.state = state;
    n.content = content;
    n.connect_id = connect_id;
    if (id == -1) {
        n.id = NewNotelId();
    } else {
        n.id = id;
        // An id of INT_MAX leaves nothing above it; the counter then stays where it is.
        if (id >= project.nextNotelId && id < std::numeric_limits<int>::max())
            project.nextNotelId = id + 1;
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(n));
    Cursor() = static_cast<int>(at);
    return list[at].id;
}

void SelectNotelById(int id) {
    const auto& list = Notels();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            Cursor() = static_cast<int>(i);
            return;
        }
    }
    ShowMessage(QStringLiteral("Error"),
                QStringLiteral("Failed: SelectNotelById(id.i = ") + QString::number(id) +
                    QLatin1Char(')'));
    Terminate();
}

void DeleteNotel(int id) {
    if (id == -1)
        return;
    if (id == App().selectedNotelId)
        App().selectedNotelId = -1;
    RemoveConnectionsTo(id);
    SelectNotelById(id);
    auto& list = Notels();
    const int at = Cursor();
    list.erase(list.begin() + at);
    Cursor() = at - 1;
    // The compilation must not keep an entry that names the deleted notel.
    auto& entries = Project().compilationEntries;
    const auto before = entries.size();
    std::erase_if(entries, [id](const CompilationEntry& e) { return e.notelId == id; });
    if (entries.size() != before) {
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].position = static_cast<int>(i);
        RefreshCompilationList();
        Cursor() = at - 1; // the list's refill looked the entries up with the cursor
    }
}

void SetConnection(int id, int target) {
    for (Notel& n : Notels()) {
        if (n.id == id) {
            n.connect_id = target;
            return;
        }
    }
}

void Disconnect(int id) { SetConnection(id, -1); }

int FindNotelConnectingTo(int id) {
    return KeepingCursor([id] {
        for (const Notel& n : Notels())
            if (n.connect_id == id)
                return n.id;
        return -1;
    });
}

void RemoveConnectionsTo(int id) {
    // Disconnect by position: FindNotelConnectingTo gives an id, and ids may repeat in a file.
    for (Notel& n : Notels())
        if (n.connect_id == id)
            n.connect_id = -1;
}

void ConnectionChain(int id, QList<int>& out) {
    if (id == -1)
        return;
    SelectNotelById(id);
    int steps = 0;
    while (CurrentNotel()->connect_id != -1) {
        const int next = CurrentNotel()->connect_id;
        // A connection from a file may name no notel; the chain ends there.
        if (!NotelExists(next))
            break;
        out.append(next);
        SelectNotelById(next);
        if (++steps > 100)
            break;
    }
}

int NotelAt(int x, int y) {
    return KeepingCursor([x, y] {
        for (const Notel& n : Notels()) {
            const qint64 size = NotelBoxSize(n);
            if (x >= n.x && x <= qint64(n.x) + size && y >= n.y && y <= qint64(n.y) + size)
                return n.id;
        }
        return -1;
    });
}

namespace {

// Coordinates farther out than this cannot reach the 1000 by 1000 picture with anything a notel
// draws, and are kept away from the painter's integer arithmetic.
constexpr qint64 DRAW_LIMIT = qint64(1) << 22;

bool InDrawRange(qint64 v) { return v >= -DRAW_LIMIT && v <= DRAW_LIMIT; }

const QColor CONNECTION_GREY(128, 128, 128);

// Draws the segment, cut to the picture's neighbourhood first when an end lies far outside.
void DrawSegment(QPainter& painter, qint64 x1, qint64 y1, qint64 x2, qint64 y2) {
    if (InDrawRange(x1) && InDrawRange(y1) && InDrawRange(x2) && InDrawRange(y2)) {
        painter.drawLine(QPoint(int(x1), int(y1)), QPoint(int(x2), int(y2)));
        return;
    }
    // Liang-Barsky against a box a little larger than the picture.
    const double lo = -16, hi = WORKSPACE_PICTURE_SIZE + 16;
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

const NotelType* DrawSlot(const Notel& n) {
    return ThemeTypeSlot(n.type == COMPILATION_NOTEL_TYPE ? 0 : n.type);
}

} // namespace

int NotelDrawSize(const Notel& n) {
    const NotelType* slot = DrawSlot(n);
    return slot ? std::max(0, slot->size) : 0;
}

namespace {

// Draws one notel with the painter, whose font is already the title font with these metrics.
void DrawNotelInTitleFont(QPainter& painter, const QFontMetrics& metrics, const Notel& n) {
    if (n.type == COMPILATION_NOTEL_TYPE && n.content.isEmpty())
        return;
    const NotelType* slot = DrawSlot(n);
    const int size = NotelDrawSize(n);
    if (!InDrawRange(n.x) || !InDrawRange(n.y) || !InDrawRange(size))
        return;
    const Theme& theme = Project().theme;
    const QColor colour = ColourToQColor(n.id == App().selectedNotelId ? theme.selectedColour
                                                                      : theme.textColour);
    if (slot && size > 0 && !slot->icon.isNull())
        painter.drawImage(QRect(n.x, n.y, size, size), slot->icon);
    DrawMultilineText(painter, metrics, n.x - 50, n.y + size + 5, 100, 100 - (size + 5), n.title,
                      colour);
}

} // namespace

void DrawNotel(QPainter& painter, const Notel& n) {
    painter.setFont(App().titleFont);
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
    painter.fillRect(QRect(0, 0, WORKSPACE_PICTURE_SIZE, WORKSPACE_PICTURE_SIZE),
                     ColourToQColor(project.theme.backgroundColour));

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
        DrawSegment(painter, fromX, fromY, p.x(), p.y());
    }

    painter.setFont(App().titleFont);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const Notel& n : list)
        DrawNotelInTitleFont(painter, metrics, n);
    painter.end();
    return project.workspacePicture;
}
