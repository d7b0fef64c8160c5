// Centred, word-wrapped text in a box: the notel titles on the workspace.
#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRect>
#include <QString>
#include <vector>

class QColor;
class QFont;
class QFontMetrics;
class QPainter;
class QPaintDevice;

struct TextLine {
    int left = 0; // left edge of the line's text
    int top = 0;  // top of the line
    QString text; // with the space that follows each word, the last one included
};

// Works out the lines DrawMultilineText draws and returns what it returns. Words are split at
// single spaces and each line is centred in the box on its own; a word wider than the box is
// not broken but overflows sideways on a line of its own (an empty line comes first when it is
// the first word). A line feed (LF, CR LF or CR) ends the line where it stands. A line whose top
// lies within the box is drawn whole, even where it reaches below the box; the first line whose
// top lies below ends the text. `lines` may be null.
int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines);
// The same, taking the advance of each word and line from `advances` where it holds them and
// keeping there those it measures: the same words recur in many titles. `advances` must only
// ever be used with the one font of `metrics`.
int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines,
                        QHash<QString, int>& advances);

// Draws `text` into the box at (x, y) of the given size with the painter's font, in `colour`,
// leaving the painter's background mode as it is. Returns the top of the last line drawn, the
// top at which the text stopped when it ran out of the box, or 0 when the box has no area or is
// not taller than one line (nothing is drawn then).
int DrawMultilineText(QPainter& painter, int x, int y, int width, int height, const QString& text,
                      const QColor& colour);
// The same with the metrics of the painter's font already at hand (many titles in one go).
int DrawMultilineText(QPainter& painter, const QFontMetrics& metrics, int x, int y, int width,
                      int height, const QString& text, const QColor& colour);

// A text laid out as LayoutMultilineText lays it out, for a box at (0, 0), ready to be drawn
// anywhere: shaping is most of the cost of drawing a title, so each title is laid out once, and
// each of its paragraphs is shaped once as a whole, the words measured and the lines drawn from
// that one shaping.
struct MultilineTextBlock {
    struct Line {
        QPoint topLeft;
        QString text;                  // as LayoutMultilineText gives it
        std::vector<QGlyphRun> glyphs; // placed with the line's start at 0 on the baseline at 0
    };
    std::vector<Line> lines;
    int ascent = 0; // from a line's top to its baseline
    QRect bounds;   // every pixel the lines may touch; empty when nothing is drawn
};

// The blocks kept for one font at one resolution.
struct MultilineTextFont;

// The kept blocks of `font` on `device` (whose resolution sizes the font), for many look-ups in a
// row. Valid until TrimMultilineTextCache clears the cache or a fifth font takes its place.
MultilineTextFont& MultilineTextCacheFor(const QFont& font, const QPaintDevice* device);
// The block of `text` in a box of this size in that font, laid out at the first call and kept
// for later ones with the same text and size. The reference stays valid until
// TrimMultilineTextCache clears the cache.
const MultilineTextBlock& CachedMultilineText(MultilineTextFont& cache, int width, int height,
                                              const QString& text);
// The block of `text` in a box of this size if it was laid out already, else null.
const MultilineTextBlock* FindMultilineText(MultilineTextFont& cache, int width, int height,
                                            const QString& text);
// How far the block of `text` in a box of `width` may reach sideways from the middle of the box
// at most (its bounds included), told without laying it out; -1 where it cannot be told so:
// characters beyond Latin-1 (another font may stand in for them), letter or word spacing,
// capitals of another kind or a stretched font.
int MultilineTextReach(MultilineTextFont& cache, int width, const QString& text);
// The same in one call.
const MultilineTextBlock& CachedMultilineText(int width, int height, const QString& text,
                                              const QFont& font, const QPaintDevice* device);
// Draws the block with its box at (x, y), in `colour`. Its glyphs carry their font: the
// painter's font plays no part.
void DrawMultilineTextBlock(QPainter& painter, int x, int y, const MultilineTextBlock& block,
                            const QColor& colour);
// Empties the cache once it holds more than `maxBlocks` blocks, so texts that changed or went
// away do not pile up. Invalidates every reference CachedMultilineText gave.
void TrimMultilineTextCache(size_t maxBlocks);
