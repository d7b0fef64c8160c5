// The workspace picture as DrawAllNotels renders it, checked pixel by pixel.
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "support/FakePlatform.h"

#include <QPainter>

namespace {

const QColor kGrey(128, 128, 128);

// Each test starts from the shared fixture's project with a fixed title font, a white background,
// black text and a blue selection colour, then sets only the type slots it needs before adding
// notels and drawing.
class WorkspaceDrawTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        App().titleFont = StandardTitleFont();
        Theme& theme = Project().theme;
        theme.backgroundColour = 0xFFFFFF;
        theme.textColour = 0x000000;
        theme.selectedColour = 0xFF0000; // blue: red is the lowest byte
    }

    // A type slot of the given size, with a square icon of one colour (none for an invalid one).
    static void SetType(int slot, int size, const QColor& colour = QColor()) {
        NotelType& type = Project().theme.types[static_cast<size_t>(slot)];
        type.name = QStringLiteral("Typ %1").arg(slot);
        type.size = size;
        // Cleared first, so a call without a valid colour leaves the slot without an icon even if
        // an earlier call in the same test gave it one.
        type.icon = QImage();
        if (colour.isValid()) {
            // A 4x4 icon of one colour; the drawing scales it to the type's size, so every pixel
            // of the notel's square comes out in exactly that colour and can be checked one by
            // one.
            type.icon = QImage(4, 4, QImage::Format_ARGB32);
            type.icon.fill(colour);
        }
    }

    static int Add(int x, int y, int type, const QString& title = QString(), int connect = -1,
                   int id = -1, const QString& content = QString()) {
        // The argument order differs from AddNotel's: here the connection comes before the id,
        // while AddNotel takes the id and then the connection as its last two arguments.
        return AddNotel(x, y, title, QString(), type, 0, content, id, connect);
    }

    static QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    // How many pixels of the rectangle have exactly this colour.
    static int Count(const QImage& image, const QRect& rect, const QColor& colour) {
        // Walks top() to bottom() and left() to right() inclusive, so QRect(x, y, w, h) counts w *
        // h pixels; for example QRect(401, 300, 30, 31) covers x 401..430 and y 300..330.
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += image.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    }
};

TEST_F(WorkspaceDrawTest, ThePictureIsFilledWithTheThemesBackgroundRedInTheLowestByte) {
    // The colour is stored with red in the lowest byte: 0x00C0FF gives red 0xFF, green 0xC0 and
    // blue 0x00, which is the QColor(255, 192, 0) expected below.
    Project().theme.backgroundColour = 0x00C0FF;
    const QImage& picture = DrawAllNotels();
    // The picture has a fixed size of 1000x1000 whatever the notels.
    ASSERT_EQ(picture.size(), QSize(1000, 1000));
    for (const QPoint p : {QPoint(0, 0), QPoint(999, 999), QPoint(500, 3)})
        EXPECT_EQ(At(picture, p.x(), p.y()), QColor(255, 192, 0));
}

TEST_F(WorkspaceDrawTest, TheIconIsScaledToItsSizeWithItsCornerAtTheNotelsPosition) {
    SetType(2, 32, Qt::red);
    Add(200, 300, 2);
    const QImage& picture = DrawAllNotels();
    // A 32-pixel icon at (200, 300) covers x 200..231 and y 300..331, so (231, 331) is its last
    // pixel and x 232, y 332 and x 199 are the first pixels outside it.
    EXPECT_EQ(At(picture, 200, 300), QColor(Qt::red));
    EXPECT_EQ(At(picture, 231, 331), QColor(Qt::red));
    EXPECT_EQ(At(picture, 232, 320), QColor(Qt::white));
    EXPECT_EQ(At(picture, 220, 332), QColor(Qt::white));
    EXPECT_EQ(At(picture, 199, 300), QColor(Qt::white));
}

TEST_F(WorkspaceDrawTest, AConnectionIsAGreyLineFromTheCentreEndingOnTheTargetsBoxBorder) {
    SetType(0, 20); // no icon: nothing covers the line's end
    // Horizontal: from the centre (110, 310) to the left edge of the box (400, 300)-(430, 330).
    const int target = Add(400, 300, 0);
    Add(100, 300, 0, QString(), target);
    // Diagonal, from above: centre (160, 60) to the centre (310, 210) of the box
    // (300, 200)-(330, 230); the left edge's crossing y = 200 lies on the box's corner.
    const int second = Add(300, 200, 0);
    Add(150, 50, 0, QString(), second);
    // Straight down onto the top edge: centre (610, 410) to the box (600, 600)-(630, 630).
    const int third = Add(600, 600, 0);
    Add(600, 400, 0, QString(), third);

    const QImage& picture = DrawAllNotels();
    // The line starts at the source's centre, its position plus half its size: (100, 300) + 10
    // gives (110, 310).
    EXPECT_EQ(At(picture, 110, 310), kGrey);
    EXPECT_EQ(At(picture, 250, 310), kGrey);
    EXPECT_EQ(At(picture, 400, 310), kGrey) << "the line reaches the border";
    // Counting grey over the box's columns 401..430 shows the line ends on the border column 400
    // and does not enter the box.
    EXPECT_EQ(Count(picture, QRect(401, 300, 30, 31), kGrey), 0) << "and stops there";

    // The second source's centre is (150, 50) + 10 = (160, 60); the line runs at 45 degrees and
    // meets the box exactly on its corner (300, 200).
    EXPECT_EQ(At(picture, 160, 60), kGrey);
    EXPECT_EQ(At(picture, 300, 200), kGrey);
    EXPECT_EQ(Count(picture, QRect(301, 201, 30, 30), kGrey), 0);

    // The third line runs straight down x = 610 from the source's centre at y 410 and ends on the
    // box's top edge at y 600.
    EXPECT_EQ(At(picture, 610, 500), kGrey);
    EXPECT_EQ(At(picture, 610, 600), kGrey);
    EXPECT_EQ(Count(picture, QRect(600, 601, 31, 30), kGrey), 0);
}

TEST_F(WorkspaceDrawTest, ALineFromInsideTheTargetsBoxGoesToItsTopLeftCorner) {
    SetType(0, 20);
    // Size 0 for the source type, with no icon: its centre is its own position (425, 325), inside
    // the target's box.
    SetType(1, 0);
    // The source's centre (425, 325) lies inside the target's box (400, 300)-(430, 330).
    const int target = Add(400, 300, 0);
    Add(425, 325, 1, QString(), target);
    const QImage& picture = DrawAllNotels();
    EXPECT_EQ(At(picture, 400, 300), kGrey);
    // Midway on the diagonal from (425, 325) to the corner (400, 300), which shows the line is
    // really drawn there and is not just a single pixel at the corner.
    EXPECT_EQ(At(picture, 412, 312), kGrey);
}

TEST_F(WorkspaceDrawTest, IconsAreDrawnOverTheLinesAndLaterNotelsOverEarlierOnes) {
    SetType(0, 32, Qt::red);
    SetType(1, 32, Qt::blue);
    const int target = Add(300, 100, 0);
    Add(100, 100, 1, QString(), target);
    Add(310, 110, 1); // later in the list than the target: drawn over it
    const QImage& picture = DrawAllNotels();
    // The line from the source's centre (116, 116) would end on the target's left border at (300,
    // 116); that pixel is red because the target's icon is drawn after the lines.
    EXPECT_EQ(At(picture, 300, 116), QColor(Qt::red)) << "the target's icon covers the line";
    // (320, 120) lies in both the target (300..331) and the later blue notel (310..341): blue
    // there shows later notels are drawn over earlier ones.
    EXPECT_EQ(At(picture, 320, 120), QColor(Qt::blue));
    EXPECT_EQ(At(picture, 305, 105), QColor(Qt::red));
}

TEST_F(WorkspaceDrawTest, TheSelectedNotelsTitleIsInTheSelectedColourTheOthersInTheTextColour) {
    SetType(0, 32, Qt::green);
    const int plain = Add(100, 100, 0, QStringLiteral("Kapitel"));
    const int chosen = Add(400, 100, 0, QStringLiteral("Kapitel"));
    ASSERT_NE(plain, chosen);
    Project().selectedNotelId = chosen;
    const QImage& picture = DrawAllNotels();
    // The title boxes: x - 50 .. x + 50, from y + size + 5 down.
    const QRect plainTitle(50, 137, 100, 40);
    const QRect chosenTitle(350, 137, 100, 40);
    EXPECT_GT(Count(picture, plainTitle, Qt::black), 0);
    EXPECT_EQ(Count(picture, plainTitle, Qt::blue), 0);
    // Qt::blue is what the theme's selectedColour 0xFF0000 gives, because the lowest byte is red
    // and here it is 0.
    EXPECT_GT(Count(picture, chosenTitle, Qt::blue), 0);
    EXPECT_EQ(Count(picture, chosenTitle, Qt::black), 0);
    // The band from y 100 to 136 holds only the green icons and white, so no title pixel is drawn
    // above its box at y 137.
    EXPECT_EQ(Count(picture, QRect(0, 100, 1000, 37), Qt::black), 0) << "nothing above the box";
}

TEST_F(WorkspaceDrawTest, TheCompilationNotelUsesTypeZerosIconAndIsHiddenWhileEmpty) {
    SetType(0, 24, Qt::red);
    AddNotel(500, 500, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QString(), -1, -1);
    const QImage& empty = DrawAllNotels();
    // Every one of the 200 * 150 pixels around the notel is still white, so an empty compilation
    // notel draws nothing at all.
    EXPECT_EQ(Count(empty, QRect(400, 450, 200, 150), Qt::white), 200 * 150)
        << "neither icon nor title while the content is empty";

    // CurrentNotel is taken to be the compilation notel just added; filling its content makes it
    // drawn.
    CurrentNotel()->content = QStringLiteral("Text");
    const QImage& filled = DrawAllNotels();
    EXPECT_EQ(At(filled, 500, 500), QColor(Qt::red));
    // Type 0's 24-pixel icon covers 500..523, so (523, 523) is its last pixel and (524, 510) lies
    // just outside it.
    EXPECT_EQ(At(filled, 523, 523), QColor(Qt::red));
    EXPECT_EQ(At(filled, 524, 510), QColor(Qt::white)) << "type 0's size, not the 32 of its box";
    // 529 is 500 + 24 + 5: the title box starts 5 pixels below type 0's size, not below the
    // 32-pixel hit box.
    EXPECT_GT(Count(filled, QRect(450, 529, 100, 30), Qt::black), 0) << "title below type 0's size";
}

TEST_F(WorkspaceDrawTest, AConnectionToTheCompilationNotelUsesTypeZerosSize) {
    SetType(0, 20); // no icon, so the line's end shows
    SetType(1, 40);
    const int compilation = AddNotel(300, 100, QString(), QString(), COMPILATION_NOTEL_TYPE, 0,
                                     QStringLiteral("Text"), -1, -1);
    Add(100, 100, 1, QString(), compilation);
    const QImage& picture = DrawAllNotels();
    // From (120, 120) towards the centre (310, 110): the left edge at y = 110.53 -> 111. With the
    // compilation notel's 32-pixel hit box it would be (316, 116) and y = 116.
    EXPECT_EQ(At(picture, 300, 111), kGrey);
    EXPECT_EQ(Count(picture, QRect(301, 100, 30, 31), kGrey), 0);
}

TEST_F(WorkspaceDrawTest, AConnectionNamingNoNotelDrawsNoLine) {
    SetType(0, 20);
    // Id 4711 belongs to no notel in the project, so the whole picture is checked for any grey
    // pixel.
    Add(100, 100, 0, QString(), 4711);
    const QImage& picture = DrawAllNotels();
    EXPECT_EQ(Count(picture, QRect(0, 0, 1000, 1000), kGrey), 0);
}

TEST_F(WorkspaceDrawTest, AConnectionGoesToTheFirstNotelInTheListWithTheId) {
    SetType(0, 20);
    // Two notels share id 7 (possible from a file); the line goes to the first in list order.
    Project().cursor = -1;
    Add(400, 300, 0, QString(), -1, 7); // inserted at the front
    // The assertion below checks that after this insertion the notel at y 300 is still the first
    // one in the list.
    Project().cursor = 0;
    Add(400, 700, 0, QString(), -1, 7);
    Add(100, 300, 0, QString(), 7);
    ASSERT_EQ(Project().notels[0].y, 300);
    const QImage& picture = DrawAllNotels();
    EXPECT_EQ(At(picture, 400, 310), kGrey);
    // The area between the source and the second id-7 notel at (400, 700) stays free of grey, so
    // no line goes to the later duplicate.
    EXPECT_EQ(Count(picture, QRect(100, 400, 400, 400), kGrey), 0);
}

TEST_F(WorkspaceDrawTest, ATypeOutsideTheSlotsDrawsItsTitleWithSizeZero) {
    SetType(0, 32, Qt::red);
    for (const int type : {17, -1, 5000}) {
        // The list and cursor are reset on each pass, so each type is drawn alone as the only
        // notel.
        Project().notels.clear();
        Project().cursor = -1;
        Add(500, 500, type, QStringLiteral("Titel"));
        const QImage& picture = DrawAllNotels();
        // No red anywhere: a type outside the slots does not borrow type 0's icon.
        EXPECT_EQ(Count(picture, QRect(0, 0, 1000, 1000), Qt::red), 0) << type;
        // The title box starts at y + 0 + 5.
        EXPECT_GT(Count(picture, QRect(450, 505, 100, 25), Qt::black), 0) << type;
        // Nothing black above y 505, so the title box starts at y + 0 + 5 and is not placed as if
        // the notel had some other size.
        EXPECT_EQ(Count(picture, QRect(0, 0, 1000, 505), Qt::black), 0) << type;
    }
}

TEST_F(WorkspaceDrawTest, NotelsFarOutsideThePictureAreSafeAndTheirLinesStillShow) {
    SetType(0, 20);
    SetType(1, 0);
    const int target = Add(500, 490, 0);
    // A type-1 source of size 0 at x -2000000000 has its centre on y 500, so its line runs
    // horizontally across the whole picture to the target's left edge at x 500.
    Add(-2000000000, 500, 1, QStringLiteral("weit weg"), target);
    Add(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0,
        QStringLiteral("am Rand"), target);
    Add(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), 0,
        QStringLiteral("am anderen Rand"));
    const QImage& picture = DrawAllNotels();
    // Grey at the picture's left edge, in the middle of the line and at its end on the target's
    // border at x 500.
    EXPECT_EQ(At(picture, 0, 500), kGrey);
    EXPECT_EQ(At(picture, 250, 500), kGrey);
    EXPECT_EQ(At(picture, 500, 500), kGrey);
}

TEST_F(WorkspaceDrawTest, DrawingLeavesTheNotelsAndTheirOrderAlone) {
    SetType(0, 20, Qt::red);
    const int a = Add(10, 10, 0, QStringLiteral("a"));
    const int b = Add(50, 50, 0, QStringLiteral("b"), a);
    Add(90, 90, 0, QStringLiteral("c"), b);
    const std::vector<Notel> before = Project().notels;
    // The returned picture is ignored: only the notel list is compared afterwards, by id,
    // connection and x, in list order.
    DrawAllNotels();
    ASSERT_EQ(Project().notels.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Project().notels[i].id, before[i].id);
        EXPECT_EQ(Project().notels[i].connect_id, before[i].connect_id);
        EXPECT_EQ(Project().notels[i].x, before[i].x);
    }
}

} // namespace
