/*
 * Tests how LayoutMultilineText breaks a title into word-wrapped lines, each centred in a box and
 * measured with the title font, and what it returns as the top of the last line or of the line
 * where it stopped. The fixture turns each TextLine into a Line so whole layouts compare with ==
 * and print readably on failure. Later tests check that three other paths match a fresh layout
 * exactly: the shared store of word advances, the cached MultilineTextBlock from
 * MultilineTextCacheFor and CachedMultilineText, and the sideways bound from MultilineTextReach. A
 * final test checks the pixels DrawMultilineText paints and that it puts the painter's pen back.
 * Tests that fill the per-font cache call TrimMultilineTextCache(0) when they finish.
 */
#include "Common/DrawMultilineText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The title font, with whatever face the system puts in Tahoma's place.
QFont TitleFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(10);
    return font;
}

// A plain copy of one laid-out line, so that vectors of lines compare with the defaulted == and
// failures show every field.
struct Line {
    int left;
    int top;
    QString text;
    bool operator==(const Line&) const = default;
};

// gtest finds this by argument-dependent lookup in the same namespace and uses it to print a Line
// in a failed expectation.
void PrintTo(const Line& line, std::ostream* os) {
    *os << "{" << line.left << ", " << line.top << ", \"" << line.text.toStdString() << "\"}";
}

class MultilineText : public ::testing::Test {
protected:
    // Members initialise in declaration order, so fm must stay declared before h, which reads its
    // height.
    QFontMetrics fm{TitleFont()};
    int h = fm.height();

    int Adv(const QString& s) const { return fm.horizontalAdvance(s); }
    // A line centred in a box at x of the given width, as the title boxes centre them.
    Line Centred(int x, int width, int top, const QString& text) const {
        // Each half is truncated on its own, as in the layout: x 10, width 100, advance 31 gives
        // 10 + 50 - 15 = 45.
        return {x + width / 2 - Adv(text) / 2, top, text};
    }
    // Lays the text out fresh, with no shared store, and hands back the return value through
    // result when one is asked for.
    std::vector<Line> Layout(int x, int y, int width, int height, const QString& text,
                             int* result = nullptr) const {
        QList<TextLine> lines;
        const int r = LayoutMultilineText(x, y, width, height, text, fm, &lines);
        if (result)
            *result = r;
        std::vector<Line> out;
        for (const TextLine& l : lines)
            out.push_back({l.left, l.top, l.text});
        return out;
    }
};

TEST_F(MultilineText, TwoShortWordsMakeOneLineCentredWithTheTrailingSpaceCounted) {
    int result = -1;
    // A height of 63 leaves room for more than one line, so only the text itself limits the result
    // to a single line.
    const auto lines = Layout(10, 20, 100, 63, QStringLiteral("a b"), &result);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("a b "));
    // Every line carries a trailing space, and that space is counted in the advance used for
    // centring.
    EXPECT_EQ(lines[0].left, 10 + 50 - Adv(QStringLiteral("a b ")) / 2);
    // Guards the previous check: if the space added nothing to the advance, both centrings would
    // give the same left.
    EXPECT_NE(lines[0].left, 10 + 50 - Adv(QStringLiteral("a b")) / 2)
        << "the font's space is too narrow for this check to tell the difference";
    EXPECT_EQ(result, 20);
}

TEST_F(MultilineText, ThreeWordsOfWhichTwoFitMakeTwoLinesEachCentredOnItsOwn) {
    const QString w = QStringLiteral("Wort");
    // The third word's check: two words and their spaces plus the third do not fit.
    const int width = 2 * Adv(w + QLatin1Char(' ')) + Adv(w) - 1;
    ASSERT_LE(Adv(w + QLatin1Char(' ')) + Adv(w), width);
    int result = -1;
    const auto lines = Layout(0, 100, width, 3 * h, QStringLiteral("Wort Wort Wort"), &result);
    EXPECT_EQ(lines, (std::vector<Line>{Centred(0, width, 100, QStringLiteral("Wort Wort ")),
                                        Centred(0, width, 100 + h, QStringLiteral("Wort "))}));
    // When the text ends inside the box, the result is the top of the last line drawn: 100 + h
    // here.
    EXPECT_EQ(result, 100 + h);
}

TEST_F(MultilineText, ABoxWithNoAreaOrNotTallerThanOneLineDrawsNothingAndReturnsZero) {
    struct Case {
        int width;
        int height;
    };
    // A height of h or less, a width of zero or below, or a height of zero or below must each
    // yield no lines and a result of 0; one pixel more than h already yields a line whose top 9 is
    // returned.
    for (const Case c : {Case{100, h}, Case{100, h - 1}, Case{0, 100}, Case{-5, 100}, Case{100, 0},
                         Case{100, -40}}) {
        int result = -1;
        EXPECT_TRUE(Layout(7, 9, c.width, c.height, QStringLiteral("a b"), &result).empty())
            << c.width << " x " << c.height;
        EXPECT_EQ(result, 0) << c.width << " x " << c.height;
    }
    int result = 0;
    EXPECT_EQ(Layout(7, 9, 100, h + 1, QStringLiteral("a b"), &result).size(), 1u);
    EXPECT_EQ(result, 9);
}

TEST_F(MultilineText, AFirstWordWiderThanTheBoxComesAfterAnEmptyLineAndIsNotBroken) {
    const QString wide = QStringLiteral("Donaudampfschifffahrt");
    ASSERT_GT(Adv(wide), 40);
    int result = -1;
    // The wide word does not fit after the empty start of the first line, so that line stays empty
    // and the word is placed whole on the next one; "x" then starts a third line.
    const auto lines = Layout(0, 0, 40, 10 * h, wide + QStringLiteral(" x"), &result);
    EXPECT_EQ(lines, (std::vector<Line>{Centred(0, 40, 0, QString()),
                                        Centred(0, 40, h, wide + QLatin1Char(' ')),
                                        Centred(0, 40, 2 * h, QStringLiteral("x "))}));
    // Centring a line wider than its box gives a negative left, so the word spills past both
    // edges.
    EXPECT_LT(lines[1].left, 0) << "the wide word overflows the box to both sides";
    EXPECT_EQ(result, 2 * h);
}

TEST_F(MultilineText, TextRunningOutOfTheBoxStopsAtTheFirstLineWhoseTopIsBelowIt) {
    // With the box as wide as "m ", every word takes its own line; with height 2h, lines start at
    // tops 0, h and 2h.
    const int width = Adv(QStringLiteral("m ")); // one word per line
    int result = -1;
    const auto lines = Layout(0, 0, width, 2 * h, QStringLiteral("m m m m m"), &result);
    // The third line's top lies on the box's bottom edge: it is still drawn, whole.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].top, 2 * h);
    // When the text runs out of the box, the result is the top of the first line not drawn (3h),
    // not the top of the last line drawn.
    EXPECT_EQ(result, 3 * h) << "the top at which the text stopped";
}

TEST_F(MultilineText, TwoAdjacentSpacesGiveAnEmptyWordThatKeepsItsSpace) {
    // The empty word between the two spaces keeps its own space, so the line holds both spaces
    // plus the trailing one.
    const auto lines = Layout(0, 0, 200, 3 * h, QStringLiteral("a  b"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("a  b "));
}

TEST_F(MultilineText, ALineFeedEndsTheLineWhereItStands) {
    struct Case {
        const char* text;
        std::vector<QString> lines;
    };
    // CR LF counts as a single break, and a lone CR or LF each ends a line; an empty paragraph
    // still yields a line holding just the trailing space.
    const Case cases[] = {
        {"eins\r\nzwei", {QStringLiteral("eins "), QStringLiteral("zwei ")}},
        {"eins\nzwei", {QStringLiteral("eins "), QStringLiteral("zwei ")}},
        {"eins\rzwei", {QStringLiteral("eins "), QStringLiteral("zwei ")}},
        {"a b\nc d", {QStringLiteral("a b "), QStringLiteral("c d ")}},
        {"a\n\nb", {QStringLiteral("a "), QStringLiteral(" "), QStringLiteral("b ")}},
        {"\nb", {QStringLiteral(" "), QStringLiteral("b ")}},
        {"a\n", {QStringLiteral("a "), QStringLiteral(" ")}},
    };
    for (const Case& c : cases) {
        int result = -1;
        const auto lines = Layout(0, 0, 200, 10 * h, QString::fromLatin1(c.text), &result);
        std::vector<Line> expected;
        for (size_t i = 0; i < c.lines.size(); ++i)
            expected.push_back(Centred(0, 200, int(i) * h, c.lines[i]));
        EXPECT_EQ(lines, expected) << QString::fromLatin1(c.text).toStdString();
        // With all lines inside the box, the result is the top of the last line: (count - 1) * h.
        EXPECT_EQ(result, int(c.lines.size() - 1) * h);
    }
}

TEST_F(MultilineText, ALineFeedBeyondTheBoxEndsTheText) {
    int result = -1;
    // Lines at 0 and h start inside a box h + 1 tall; the line after the second feed would start
    // at 2h, below it, so layout stops there and returns 2h.
    const auto lines = Layout(0, 0, 200, h + 1, QStringLiteral("a\nb\nc"), &result);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(result, 2 * h);
}

// The drawing itself: the painter's font, the colour, transparent text, no clipping to the box.
// Titles share one store of measured words and lines per font: laying a title out with it,
// however many titles filled it before, gives exactly the lines measured afresh.
TEST_F(MultilineText, AStoreOfMeasuredWordsSharedByManyTitlesChangesNoLine) {
    const QString texts[] = {
        QStringLiteral("Szene 1"),
        QStringLiteral("Szene 12 Szene"),
        QStringLiteral("Kapitel 3: Das andere Ufer"),
        QStringLiteral("Ein Wortungetümohnejedenzwischenraum und mehr"),
        QStringLiteral("Zeile\r\nneue  Zeile\rnoch eine"),
        QStringLiteral("Szene"),
        QStringLiteral(""),
        QStringLiteral("Szene 1"),
    };
    // One store is filled across every text and both widths, including a repeated text and an
    // empty one, so entries left by earlier layouts are reused by later ones.
    QHash<QString, int> advances;
    for (const int width : {100, 40}) {
        for (const QString& text : texts) {
            QList<TextLine> shared;
            // The overload taking the store must give the same lines and return value as the fresh
            // layout below it.
            const int r = LayoutMultilineText(3, 7, width, 90, text, fm, &shared, advances);
            int fresh = -1;
            const auto expected = Layout(3, 7, width, 90, text, &fresh);
            EXPECT_EQ(r, fresh) << text.toStdString();
            std::vector<Line> got;
            for (const TextLine& l : shared)
                got.push_back({l.left, l.top, l.text});
            EXPECT_EQ(got, expected) << text.toStdString() << " in " << width;
        }
    }
    // Words are stored together with their trailing space, keyed by that text, under the advance
    // the metrics give.
    EXPECT_EQ(advances.value(QStringLiteral("Szene ")), Adv(QStringLiteral("Szene ")));
}

// A title laid out once for the workspace (each paragraph shaped as a whole) has the lines
// LayoutMultilineText gives, and draws the pixels DrawMultilineText draws.
TEST_F(MultilineText, ALaidOutBlockHasTheLinesAndThePixelsOfTheTextDrawnAfresh) {
    const QString texts[] = {
        QStringLiteral("Szene 12345"),
        QStringLiteral("Szene 12 am Fluss"),
        QStringLiteral("Kapitel 3: Das andere Ufer"),
        QStringLiteral("Ein Wortungetümohnejedenzwischenraum und mehr"),
        QStringLiteral("Zeile\r\nneue  Zeile\rnoch eine"),
        QStringLiteral("a\n\nb "),
        QStringLiteral(" führend und „Anführung“ – Strich"),
        QStringLiteral("W W W W W W W W W W W W W W W W"),
        QStringLiteral(""),
    };
    // A 1x1 image serves only as the paint device the cached font is measured against.
    QImage device(1, 1, QImage::Format_RGB32);
    MultilineTextFont& cache = MultilineTextCacheFor(TitleFont(), &device);
    // The last box is exactly two lines tall, so texts with more lines are cut off there.
    for (const QSize box : {QSize(100, 95), QSize(40, 90), QSize(100, 2 * h)}) {
        for (const QString& text : texts) {
            const std::vector<Line> expected = Layout(0, 0, box.width(), box.height(), text);
            const MultilineTextBlock& block =
                CachedMultilineText(cache, box.width(), box.height(), text);
            std::vector<Line> got;
            for (const MultilineTextBlock::Line& l : block.lines)
                got.push_back({l.topLeft.x(), l.topLeft.y(), l.text});
            EXPECT_EQ(got, expected) << text.toStdString() << " in " << box.width();

            // Both draws start at (100, 20) on a white image with the title font, so the cached
            // block and the fresh draw can be compared pixel for pixel.
            const auto drawn = [&](bool asBlock) {
                QImage image(300, 200, QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.setFont(TitleFont());
                if (asBlock)
                    DrawMultilineTextBlock(painter, 100, 20, block, Qt::darkBlue);
                else
                    DrawMultilineText(painter, 100, 20, box.width(), box.height(), text,
                                      Qt::darkBlue);
                painter.end();
                return image;
            };
            const QImage fresh = drawn(false);
            EXPECT_EQ(drawn(true), fresh) << text.toStdString() << " in " << box.width();
            // Every pixel drawn lies within the block's bounds.
            QImage outside = fresh;
            // Block bounds are relative to the draw origin; whitening them leaves any ink drawn
            // outside, which would make the image differ from blank.
            QPainter(&outside).fillRect(block.bounds.translated(100, 20), Qt::white);
            QImage blank(300, 200, QImage::Format_RGB32);
            blank.fill(Qt::white);
            EXPECT_EQ(outside, blank) << text.toStdString() << " in " << box.width();
        }
    }
    // Trims the per-font cache with a limit of zero now that the test is done with it.
    TrimMultilineTextCache(0);
}

// How far a title may reach sideways is told without laying it out, and never too short: a
// notel whose title cannot reach the painted area is passed over on that alone.
TEST(MultilineTextReachTest, ATitleNeverReachesFartherSidewaysThanTold) {
    QFont bold = TitleFont();
    bold.setBold(true);
    QFont italic = TitleFont();
    italic.setItalic(true);
    italic.setPointSize(16);
    const QString texts[] = {
        QStringLiteral("Szene 12345"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän fährt"),
        QStringLiteral("W W W W W W W W W W W W W W W W W W W W"),
        QStringLiteral("a          b"),
        QStringLiteral("Zeile\r\nÄußerst  lange Überschrift\rnoch eine"),
        QStringLiteral("fi fl ffi AV To Ty"),
        QString(),
    };
    QImage device(1, 1, QImage::Format_RGB32);
    // A bold face and a larger italic one exercise other advances and glyph overhangs than the
    // plain title font.
    for (const QFont& font : {TitleFont(), bold, italic}) {
        MultilineTextFont& cache = MultilineTextCacheFor(font, &device);
        for (const int width : {100, 30}) {
            for (const QString& text : texts) {
                // A height of 1000 keeps every line inside the box, so the bounds cover the whole
                // text.
                const int reach = MultilineTextReach(cache, width, text);
                ASSERT_GE(reach, 0) << text.toStdString();
                const QRect bounds = CachedMultilineText(cache, width, 1000, text).bounds;
                // An empty text has empty bounds and nothing to check.
                if (bounds.isEmpty())
                    continue;
                // The reach is measured from the box's centre: with width 100 and a reach of 60,
                // the ink must lie between -10 and 110.
                EXPECT_GE(bounds.left(), width / 2 - reach) << text.toStdString();
                EXPECT_LE(bounds.right(), width / 2 + reach) << text.toStdString();
            }
        }
    }
    // Where other fonts may stand in, or the font spaces its letters, it cannot be told.
    MultilineTextFont& plain = MultilineTextCacheFor(TitleFont(), &device);
    // Typographic quotes, CJK text, a tab and a letter-spaced font each make the reach unknown,
    // reported as -1.
    EXPECT_EQ(MultilineTextReach(plain, 100, QStringLiteral("„Streit“")), -1);
    EXPECT_EQ(MultilineTextReach(plain, 100, QStringLiteral("日本")), -1);
    EXPECT_EQ(MultilineTextReach(plain, 100, QStringLiteral("Tab\there")), -1);
    QFont spaced = TitleFont();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    EXPECT_EQ(MultilineTextReach(MultilineTextCacheFor(spaced, &device), 100, QStringLiteral("a")),
              -1);
    TrimMultilineTextCache(0);
}

TEST(DrawMultilineTextDrawing, DrawsTheLinesInTheColourAndReachesBelowTheBox) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(TitleFont());
    painter.setPen(Qt::green);
    // Taken after setFont, so these metrics are those of the title font the draw uses.
    const QFontMetrics fm = painter.fontMetrics();
    const int h = fm.height();
    const QString w = QStringLiteral("Wort");
    // One word per line.
    const int width = fm.horizontalAdvance(w + QLatin1Char(' '));
    // Height h + 1 puts the second line's top at h, still inside the box, so both lines are drawn;
    // the result is the top of that last line.
    const int result =
        DrawMultilineText(painter, 50, 40, width, h + 1, QStringLiteral("Wort Wort"), Qt::red);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green)) << "the painter's pen is put back";
    painter.end();
    EXPECT_EQ(result, 40 + h);

    // Collects the bounding box of every non-white pixel; each one must be more red than green, so
    // nothing is painted in the painter's green pen.
    int inkTop = 1000, inkBottom = -1, inkLeft = 1000, inkRight = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == QColor(Qt::white))
                continue;
            EXPECT_GT(c.red(), c.green()) << "only the text colour is drawn, at " << x << "," << y;
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    EXPECT_GE(inkTop, 40);
    // The second line starts inside the box but its glyphs run past the bottom at 40 + h + 1;
    // staying under 40 + 2h shows no third line.
    EXPECT_GT(inkBottom, 40 + h + 1) << "the second line is drawn whole below the box";
    EXPECT_LT(inkBottom, 40 + 2 * h);
    // The centred left of the first line; two pixels of slack allow for glyphs that overhang to
    // the left.
    const int left = 50 + width / 2 - fm.horizontalAdvance(QStringLiteral("Wort ")) / 2;
    EXPECT_GE(inkLeft, left - 2);
    EXPECT_LE(inkRight, left + fm.horizontalAdvance(QStringLiteral("Wort ")));
}

} // namespace
