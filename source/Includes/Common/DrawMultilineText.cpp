#include "Common/DrawMultilineText.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines,
                        QHash<QString, int>* advances) {
    const auto advanceOf = [&](const QString& s) {
        if (!advances)
            return metrics.horizontalAdvance(s);
        const auto found = advances->constFind(s);
        if (found != advances->constEnd())
            return *found;
        const int advance = metrics.horizontalAdvance(s);
        advances->insert(s, advance);
        return advance;
    };
    const int h = metrics.height();
    if (width <= 0 || height <= 0 || height <= h)
        return 0;

    const qint64 right = qint64(x) + width;
    const qint64 bottom = qint64(y) + height;
    QString pending;
    bool pendingDrawn = false;
    qint64 cx = x;
    qint64 cy = y;

    const auto drawPending = [&] {
        if (lines) {
            const int left = x + width / 2 - advanceOf(pending) / 2;
            lines->append({left, static_cast<int>(cy), pending});
        }
        pendingDrawn = true;
    };
    const auto newLine = [&] {
        drawPending();
        pending.clear();
        cx = x;
        cy += h;
    };

    // Titles from files may hold line breaks of any platform; each ends the line.
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QStringList words = normalised.split(QLatin1Char(' '));
    for (const QString& word : words) {
        const QStringList parts = word.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& part = parts[i];
            if (i > 0)
                newLine(); // the line feed before this part
            if (cx + advanceOf(part) > right)
                newLine();
            if (cy > bottom)
                return static_cast<int>(cy);
            const QString withSpace = part + QLatin1Char(' ');
            cx += advanceOf(withSpace);
            pending += withSpace;
            pendingDrawn = false;
        }
    }
    if (!pendingDrawn)
        drawPending();
    return static_cast<int>(cy);
}

} // namespace

int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines) {
    return LayoutMultilineText(x, y, width, height, text, metrics, lines, nullptr);
}

int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines,
                        QHash<QString, int>& advances) {
    return LayoutMultilineText(x, y, width, height, text, metrics, lines, &advances);
}

int DrawMultilineText(QPainter& painter, int x, int y, int width, int height, const QString& text,
                      const QColor& colour) {
    return DrawMultilineText(painter, painter.fontMetrics(), x, y, width, height, text, colour);
}

int DrawMultilineText(QPainter& painter, const QFontMetrics& metrics, int x, int y, int width,
                      int height, const QString& text, const QColor& colour) {
    QList<TextLine> lines;
    const int result = LayoutMultilineText(x, y, width, height, text, metrics, &lines);
    if (lines.isEmpty())
        return result;
    const QPen previous = painter.pen();
    painter.setPen(colour);
    const int ascent = metrics.ascent();
    for (const TextLine& line : lines)
        painter.drawText(QPoint(line.left, line.top + ascent), line.text);
    painter.setPen(previous);
    return result;
}

namespace {

struct BlockKey {
    QString text;
    int width = 0;
    int height = 0;
    bool operator==(const BlockKey& other) const {
        return width == other.width && height == other.height && text == other.text;
    }
};

struct BlockKeyHash {
    size_t operator()(const BlockKey& key) const noexcept {
        return qHash(key.text, size_t(key.width) * 1000003u + size_t(key.height));
    }
};

} // namespace

struct MultilineTextFont {
    QFont font;
    QFont deviceFont; // as a painter on the device uses it, so its size in pixels is the drawn one
    int dpiX = 0;
    int dpiY = 0;
    std::unordered_map<BlockKey, MultilineTextBlock, BlockKeyHash> blocks;
    // The advance of each Latin-1 character on its own, and whether the font is one whose text
    // is no wider than its characters' advances: measured at the first need.
    std::vector<int> latin1;
    bool plainWidths = false;
};

namespace {

// Only a few fonts are in use at a time (the titles' on the workspace, a printer's); the one
// used longest ago makes room for a new one.
constexpr size_t MAX_FONTS = 4;

std::vector<std::unique_ptr<MultilineTextFont>>& BlockCache() {
    static std::vector<std::unique_ptr<MultilineTextFont>> cache;
    return cache;
}

MultilineTextFont& BlocksFor(const QFont& font, const QPaintDevice* device) {
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    auto& cache = BlockCache();
    for (size_t i = 0; i < cache.size(); ++i) {
        MultilineTextFont& entry = *cache[i];
        if (entry.dpiX == dpiX && entry.dpiY == dpiY && entry.font == font) {
            if (i != 0) // the most recent first: the usual font is found at once
                std::rotate(cache.begin(), cache.begin() + qsizetype(i),
                            cache.begin() + qsizetype(i) + 1);
            return *cache.front();
        }
    }
    if (cache.size() >= MAX_FONTS)
        cache.pop_back();
    auto entry = std::make_unique<MultilineTextFont>();
    entry->font = font;
    entry->deviceFont = device ? QFont(font, device) : font;
    entry->dpiX = dpiX;
    entry->dpiY = dpiY;
    cache.insert(cache.begin(), std::move(entry));
    return *cache.front();
}

// One paragraph of a title (the text between two line feeds) shaped as a whole, once, with the
// space its last word is measured with: the words' advances are read from its glyph positions,
// and each line draws its part of the glyphs.
struct ShapedParagraph {
    QString text; // the paragraph and a space
    QTextLayout layout;
    QTextLine line;

    mutable std::vector<qreal> x; // where each character starts, looked up once; NaN until then

    ShapedParagraph(const QString& paragraph, const QFont& font)
        : text(paragraph + QLatin1Char(' ')), layout(text, font),
          x(size_t(text.size()) + 1, std::numeric_limits<qreal>::quiet_NaN()) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.setCacheEnabled(true); // else the glyphs are dropped at endLayout, shaped anew later
        layout.beginLayout();
        line = layout.createLine();
        layout.endLayout();
    }
    qsizetype Size() const { return text.size() - 1; } // the paragraph's own
    qreal X(qsizetype i) const {
        qreal& at = x[size_t(i)];
        if (std::isnan(at))
            at = line.cursorToX(int(i));
        return at;
    }
    // The advance of the text from `from` to `to`.
    int Advance(qsizetype from, qsizetype to) const { return qRound(X(to) - X(from)); }
};

MultilineTextBlock LayOut(int width, int height, const QString& text, const QFont& deviceFont) {
    const QFontMetrics metrics(deviceFont);
    MultilineTextBlock block;
    const int h = metrics.height();
    if (width <= 0 || height <= 0 || height <= h)
        return block;
    const int ascent = metrics.ascent();
    block.ascent = ascent;

    // Titles from files may hold line breaks of any platform; each ends the line.
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));

    // The same steps as LayoutMultilineText, over the words of each paragraph.
    qint64 cx = 0;
    qint64 cy = 0;
    const ShapedParagraph* pendingIn = nullptr;
    qsizetype pendingFrom = 0;
    qsizetype pendingTo = 0; // past the space after the line's last word
    bool pendingDrawn = false;
    const auto drawPending = [&] {
        pendingDrawn = true;
        MultilineTextBlock::Line line;
        if (!pendingIn) { // an empty line before a first word wider than the box
            line.topLeft = QPoint(width / 2, int(cy));
            block.bounds |= QRect(line.topLeft, QSize(0, h)).adjusted(-2, -2, 2, 2);
            block.lines.push_back(std::move(line));
            return;
        }
        const ShapedParagraph& p = *pendingIn;
        const int advance = p.Advance(pendingFrom, pendingTo);
        line.topLeft = QPoint(width / 2 - advance / 2, int(cy));
        const qsizetype end = pendingTo;
        line.text = p.text.mid(pendingFrom, end - pendingFrom);
        // The glyphs of the line, moved so that the line starts at 0 on the baseline at 0.
        const QPointF shift(-p.X(pendingFrom), -(p.line.y() + p.line.ascent()));
        QRectF ink;
        if (end > pendingFrom) {
            for (QGlyphRun run : p.line.glyphRuns(int(pendingFrom), int(end - pendingFrom))) {
                QList<QPointF> positions = run.positions();
                for (QPointF& position : positions)
                    position += shift;
                run.setPositions(positions);
                run.setBoundingRect(QRectF()); // the glyphs' own, not the line's
                ink |= run.boundingRect();
                line.glyphs.push_back(run);
            }
        }
        // The ink may reach beyond the advance (overhangs, italics) and antialiasing one pixel
        // beyond the ink.
        const QRect advanceBox(line.topLeft.x(), line.topLeft.y(), advance, h);
        const QRect inkBox =
            ink.isEmpty()
                ? QRect()
                : ink.toAlignedRect().translated(line.topLeft.x(), line.topLeft.y() + ascent);
        block.bounds |= (advanceBox | inkBox).adjusted(-2, -2, 2, 2);
        block.lines.push_back(std::move(line));
    };
    const auto newLine = [&] {
        drawPending();
        pendingIn = nullptr;
        cx = 0;
        cy += h;
    };

    std::vector<std::unique_ptr<ShapedParagraph>> shaped;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            newLine(); // the line feed before this paragraph
        shaped.push_back(std::make_unique<ShapedParagraph>(paragraphs[i], deviceFont));
        const ShapedParagraph& p = *shaped.back();
        qsizetype from = 0;
        while (from <= p.Size()) {
            qsizetype to = p.text.indexOf(QLatin1Char(' '), from); // the paragraph's end at last
            if (cx + p.Advance(from, to) > width)
                newLine();
            if (cy > height)
                return block;
            cx += p.Advance(from, to + 1);
            if (!pendingIn) {
                pendingIn = &p;
                pendingFrom = from;
            }
            pendingTo = to + 1;
            pendingDrawn = false;
            from = to + 1;
        }
    }
    if (!pendingDrawn)
        drawPending();
    return block;
}

} // namespace

MultilineTextFont& MultilineTextCacheFor(const QFont& font, const QPaintDevice* device) {
    return BlocksFor(font, device);
}

const MultilineTextBlock& CachedMultilineText(MultilineTextFont& cache, int width, int height,
                                              const QString& text) {
    BlockKey key{text, width, height};
    const auto found = cache.blocks.find(key);
    if (found != cache.blocks.end())
        return found->second;
    return cache.blocks.emplace(std::move(key), LayOut(width, height, text, cache.deviceFont))
        .first->second;
}

const MultilineTextBlock* FindMultilineText(MultilineTextFont& cache, int width, int height,
                                            const QString& text) {
    const auto found = cache.blocks.find(BlockKey{text, width, height});
    return found != cache.blocks.end() ? &found->second : nullptr;
}

int MultilineTextReach(MultilineTextFont& cache, int width, const QString& text) {
    if (cache.latin1.empty()) {
        const QFont& font = cache.deviceFont;
        cache.plainWidths = font.letterSpacing() == 0 && font.wordSpacing() == 0 &&
                            font.capitalization() == QFont::MixedCase &&
                            font.stretch() == QFont::AnyStretch;
        const QFontMetrics metrics(font);
        cache.latin1.resize(256);
        for (int c = 0; c < 256; ++c)
            cache.latin1[size_t(c)] = metrics.horizontalAdvance(QChar(c));
    }
    if (!cache.plainWidths)
        return -1;
    // A line is words that fit the box with the spaces after them, or one wider word with its
    // space; its advance may differ from the sum of its words' by half a pixel for each word at
    // most. A word is no wider than its characters on their own with two pixels for each
    // (kerning and rounding), glyphs reach at most a line height beyond their advance, and the
    // bounds add two pixels.
    const int space = cache.latin1[' '] + 2 + int(text.size() / 2) + 2;
    int widest = 0;
    int word = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 256 || (u < 32 && u != '\r' && u != '\n') || (u >= 127 && u < 160))
            return -1; // other fonts may stand in for it, or it may draw something
        if (u == ' ' || u == '\r' || u == '\n') {
            word = 0;
            continue;
        }
        word += cache.latin1[u] + 2;
        widest = std::max(widest, word);
    }
    const int line = std::max(width, widest) + space;
    return line / 2 + 2 + QFontMetrics(cache.deviceFont).height() + 2;
}

const MultilineTextBlock& CachedMultilineText(int width, int height, const QString& text,
                                              const QFont& font, const QPaintDevice* device) {
    return CachedMultilineText(BlocksFor(font, device), width, height, text);
}

void DrawMultilineTextBlock(QPainter& painter, int x, int y, const MultilineTextBlock& block,
                            const QColor& colour) {
    if (block.lines.empty())
        return;
    const QPen previous = painter.pen();
    painter.setPen(colour);
    for (const MultilineTextBlock::Line& line : block.lines)
        for (const QGlyphRun& run : line.glyphs)
            painter.drawGlyphRun(QPointF(x + line.topLeft.x(), y + line.topLeft.y() + block.ascent),
                                 run);
    painter.setPen(previous);
}

void TrimMultilineTextCache(size_t maxBlocks) {
    size_t held = 0;
    for (const auto& entry : BlockCache())
        held += entry->blocks.size();
    if (held > maxBlocks)
        BlockCache().clear();
}
