// The workspace renders only what a paint shows: a part rendered alone, a partial paint of the
// view and a drag step each give exactly the pixels of a whole rendering.
#include "Common/DrawMultilineText.h"
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "QuillmarkScroller.h"
#include "support/FakePlatform.h"
#include "support/RunningApp.h"
#include "support/SquareIconTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

namespace {

const QColor kStale(255, 0, 255); // never drawn by the program: shows a pixel left unrendered

// Fills the workspace picture with a colour nothing draws, so that a pixel shown but not
// rendered by the paint shows.
void MakeStale() { Project().workspacePicture.fill(kStale); }

// Paints a colour nothing draws over all a widget is asked to paint, just before the widget
// paints: a pixel the widget's own paint leaves out shows.
class StaleUnderPaint : public QObject {
public:
    explicit StaleUnderPaint(QWidget* widget) : widget_(widget) {
        widget->installEventFilter(this);
    }
    ~StaleUnderPaint() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint) {
            QPainter painter(widget_);
            painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), kStale);
        }
        return false;
    }

private:
    QWidget* widget_;
};

// Icons with a transparent corner and a rim, so blending and order show in the pixels.
void MakeTheme() {
    MakeSquareIconTheme({32, 20, 48, 0});
    for (size_t i = 0; i < 4; ++i) {
        QPainter p(&Project().theme.types[i].icon);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(0, 0, 5, 5, QColor(0, 0, 0, 0));
        p.fillRect(10, 10, 6, 6, QColor(255, 255, 255, 120));
    }
}

// Notels piled over each other, lines across the whole picture and from far outside it, titles
// that wrap, break and overflow their box sideways.
void MakeCrowdedProject() {
    const QString titles[] = {
        QStringLiteral("Prolog"),
        QStringLiteral("Die Ankunft in der Stadt"),
        QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän"),
        QStringLiteral("Zeile eins\r\nZeile zwei\nZeile drei"),
        QStringLiteral("„Streit“ am Fluss"),
        QString(),
        QStringLiteral("Das Geheimnis der alten Mühle im Tal"),
        QStringLiteral("W W W W W W W W W W W W"),
    };
    int previous = -1;
    for (int i = 0; i < 60; ++i) {
        const int x = (i * 137) % 1040 - 20;
        const int y = (i * 211) % 1030 - 15;
        previous = AddNotel(x, y, titles[i % 8], QString(), i % 5, 0, QString(), -1,
                            i % 7 == 0 ? -1 : previous);
    }
    // Long lines across the picture, one to a notel far outside it and one from there.
    const int corner =
        AddNotel(960, 970, QStringLiteral("Ecke"), QString(), 0, 0, QString(), -1, 1);
    SetConnection(3, corner);
    const int far =
        AddNotel(-5000, 400, QStringLiteral("weit"), QString(), 1, 0, QString(), -1, corner);
    SetConnection(20, far);
    AddNotel(500, 500, QStringLiteral("Compilation"), QString(), COMPILATION_NOTEL_TYPE, 0,
             QStringLiteral("Text"), -1, 40);
    Project().selectedNotelId = 9;
}

class WorkspaceCullTest : public QuillmarkTest {
protected:
    void SetUp() override {
        QuillmarkTest::SetUp();
        App().titleFont = StandardTitleFont();
        Project().workspacePicture = QImage(1000, 1000, QImage::Format_RGB32);
        MakeTheme();
        MakeCrowdedProject();
    }

    static QImage FullRendering() { return DrawAllNotels().copy(); }
};

TEST_F(WorkspaceCullTest, APartRenderedAloneHasThePixelsOfTheWholeRendering) {
    const QImage full = FullRendering();
    std::vector<QRect> areas = {
        QRect(0, 0, 1000, 1000),  QRect(0, 0, 1, 1),         QRect(999, 999, 1, 1),
        QRect(-50, -50, 120, 90), QRect(950, 900, 200, 300), QRect(300, 0, 3, 1000),
        QRect(0, 620, 1000, 2),   QRect(480, 480, 60, 60),
    };
    // And a few hundred more of every shape, the same in every run.
    quint32 seed = 12345;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < 300; ++i)
        areas.emplace_back(next(1000), next(1000), 1 + next(i % 3 == 0 ? 400 : 40),
                           1 + next(i % 3 == 1 ? 400 : 40));
    for (const QRect& area : areas) {
        MakeStale();
        const QRect inside = area & QRect(0, 0, 1000, 1000);
        const QImage part = DrawNotelsIn(area).copy(inside);
        ASSERT_EQ(part, full.copy(inside))
            << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
}

TEST_F(WorkspaceCullTest, ANotelDrawsNothingBeyondItsBoundsNorItsLinesBeyondTheirs) {
    // Each notel rendered alone on a blank picture, its bounds covered: only background is left.
    QImage blank(1000, 1000, QImage::Format_RGB32);
    blank.fill(QColor(0xFF, 0xF8, 0xF0));
    const auto covered = [](QImage image, const QRect& bounds) {
        QPainter(&image).fillRect(bounds, kStale);
        return image;
    };
    const std::vector<Notel> all = Project().notels;
    for (const Notel& n : all) {
        Project().notels = {n};
        Project().notels[0].connect_id = -1;
        const QRect bounds = NotelDrawBounds(Project().notels[0]);
        ASSERT_EQ(covered(FullRendering(), bounds), covered(blank, bounds))
            << n.title.toStdString();
    }
    // A notel with the lines at it, the others moved away: the lines stay within the bounds of
    // what moving it changes.
    for (const int id : {1, 3, 20, 40}) {
        Project().notels = all;
        SelectNotelById(id);
        const int target = CurrentNotel()->connect_id;
        for (Notel& n : Project().notels) {
            const bool kept = n.id == id || n.connect_id == id;
            if (!kept)
                n.connect_id = -1;
            if (!kept && n.id != target)
                n.x = -100000; // off the picture, with its title
        }
        SelectNotelById(id);
        const QRect bounds = NotelAndLinesBounds(*CurrentNotel());
        // The other ends' notels draw too, so they are covered as well.
        QRect ends = bounds;
        for (const Notel& n : Project().notels)
            if (n.x > -100000)
                ends |= NotelDrawBounds(n);
        EXPECT_EQ(covered(FullRendering(), ends), covered(blank, ends)) << id;
        EXPECT_FALSE(bounds.isEmpty());
    }
}

TEST_F(WorkspaceCullTest, ALaidOutTitleFollowsEveryChangeOfTheFontAndOfItsText) {
    QFont bold = App().titleFont;
    bold.setBold(true);
    QFont italic = App().titleFont;
    italic.setItalic(true);
    QFont larger = App().titleFont;
    larger.setPointSize(14);
    QFont spaced = App().titleFont;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    const QImage plain = FullRendering();
    for (const QFont& font : {bold, italic, larger, spaced}) {
        App().titleFont = font;
        const QImage cached = FullRendering();
        TrimMultilineTextCache(0);
        const QImage fresh = FullRendering();
        EXPECT_EQ(cached, fresh) << font.toString().toStdString();
        EXPECT_NE(cached, plain) << font.toString().toStdString();
    }
    // A renamed notel shows its new title.
    const QImage before = FullRendering();
    SelectNotelById(9);
    CurrentNotel()->title = QStringLiteral("Ganz anders");
    const QImage renamed = FullRendering();
    TrimMultilineTextCache(0);
    EXPECT_EQ(renamed, FullRendering());
    EXPECT_NE(renamed, before);
}

// On a device whose pixels are smaller than the picture's (a scaled painter), every line is
// stepped out by the program: each picture pixel of a line becomes a whole block of the device's,
// as the picture itself would show scaled, in a whole paint and in a part.
TEST_F(WorkspaceCullTest, OnAScaledPainterTheLinesAreThePictureScaled) {
    for (NotelType& type : Project().theme.types)
        type.icon = QImage(); // the lines alone: glyphs and icons are drawn anew at the scale
    for (Notel& n : Project().notels)
        n.title.clear();
    const QImage expected =
        FullRendering().scaled(2000, 2000, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    for (const QRect& area : {QRect(0, 0, 1000, 1000), QRect(137, 260, 300, 200)}) {
        QImage scaled(2000, 2000, QImage::Format_RGB32);
        scaled.fill(kStale);
        {
            QPainter painter(&scaled);
            painter.scale(2, 2);
            PaintWorkspace(painter, area, QSize(1000, 1000));
        }
        const QRect shown(area.topLeft() * 2, area.size() * 2);
        EXPECT_EQ(scaled.copy(shown), expected.copy(shown)) << area.x() << "," << area.y();
    }
}

// The connection lines are stepped out by the program itself, so that a part has the pixels of
// the whole line whatever the device and the part: they are the pixels QPainter draws for the
// whole line on a device that holds it.
TEST(WorkspaceLinePixels, ALineHasThePixelsOfQPaintersWholeLineInEveryPart) {
    std::vector<std::pair<QPoint, QPoint>> lines = {
        {QPoint(10, 10), QPoint(10, 10)},   {QPoint(5, 40), QPoint(180, 40)},
        {QPoint(50, 190), QPoint(50, 3)},   {QPoint(0, 0), QPoint(199, 199)},
        {QPoint(199, 0), QPoint(0, 199)},   {QPoint(20, 30), QPoint(21, 170)},
        {QPoint(3, 100), QPoint(190, 101)}, {QPoint(160, 60), QPoint(300, 200)},
        {QPoint(110, 120), QPoint(-40, 7)}, {QPoint(17, 5), QPoint(30, 196)},
    };
    quint32 seed = 4711;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(range));
    };
    for (int i = 0; i < 200; ++i)
        lines.emplace_back(QPoint(next(200), next(200)), QPoint(next(200), next(200)));
    const QColor grey(128, 128, 128);
    const auto draw = [&](const std::vector<QRect>& runs) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(grey);
        painter.drawRects(runs.data(), int(runs.size()));
        return image;
    };
    for (const auto& [from, to] : lines) {
        // Drawn by QPainter on a device that holds the whole line, which it then draws uncut.
        QImage holding(600, 600, QImage::Format_RGB32);
        holding.fill(Qt::white);
        {
            QPainter painter(&holding);
            painter.translate(200, 200);
            painter.setPen(QPen(grey, 1));
            painter.drawLine(from, to);
        }
        const QImage byQt = holding.copy(200, 200, 200, 200);
        std::vector<QRect> whole;
        AddLinePixels(from, to, QRect(-1000, -1000, 3000, 3000), whole);
        const QImage ours = draw(whole);
        ASSERT_EQ(ours, byQt) << from.x() << "," << from.y() << " - " << to.x() << "," << to.y();
        // In parts: each part gives exactly the pixels of the whole line within it.
        for (int j = 0; j < 8; ++j) {
            const QRect part(next(200) - 20, next(200) - 20, 1 + next(120), 1 + next(120));
            std::vector<QRect> runs;
            AddLinePixels(from, to, part, runs);
            for (const QRect& run : runs)
                ASSERT_TRUE(part.contains(run)) << "a run beyond its part";
            QImage expected(200, 200, QImage::Format_RGB32);
            expected.fill(Qt::white);
            QPainter(&expected).drawImage(part.topLeft(), ours.copy(part));
            ASSERT_EQ(draw(runs), expected)
                << from.x() << "," << from.y() << " - " << to.x() << "," << to.y() << " in "
                << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
        }
    }
}

// The view, painted in parts at several scroll positions, shows what a whole paint shows.
class WorkspaceCullViewTest : public WorkspaceCullTest {
protected:
    void SetUp() override {
        WorkspaceCullTest::SetUp();
        parent_.resize(700, 600);
        view_ = qobject_cast<WorkspaceView*>(CreateWorkspaceView(&parent_, 0, 0, 420, 360));
        App().workspace = view_;
        parent_.show();
        QApplication::processEvents();
    }
    void TearDown() override {
        App().workspace = nullptr;
        WorkspaceCullTest::TearDown();
    }

    // What the view shows on the screen now.
    QImage OnScreen() {
        QApplication::processEvents();
        return QApplication::primaryScreen()
            ->grabWindow(parent_.winId())
            .toImage()
            .copy(view_->ClientRect())
            .convertToFormat(QImage::Format_RGB32);
    }

    QWidget parent_;
    WorkspaceView* view_ = nullptr;
};

TEST_F(WorkspaceCullViewTest, APartialPaintAtAnyScrollPositionShowsTheWholeRendering) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    if (OnScreen().isNull())
        GTEST_SKIP() << "this platform cannot grab its windows";
    const QRect client = view_->ClientRect();
    const StaleUnderPaint stale(view_); // a pixel shown but not painted by the view would show
    for (const QPoint scroll :
         {QPoint(0, 0), QPoint(137, 260), QPoint(421, 613), QPoint(1000, 1000)}) {
        view_->Scroll(Qt::Horizontal, ScrollCode::ThumbTrack, scroll.x());
        view_->Scroll(Qt::Vertical, ScrollCode::ThumbTrack, scroll.y());
        const QImage whole =
            view_->grab().toImage().copy(client).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(whole, FullRendering().copy(QRect(WorkspaceScrollPosition(), client.size())));
        const std::vector<QRegion> regions = {
            QRegion(client),
            QRegion(0, 0, 20, client.height()),                   // a strip scrolled in
            QRegion(0, client.height() - 20, client.width(), 20), // from below
            QRegion(100, 80, 140, 120),
            QRegion(5, 5, 1, 1),
            QRegion(30, 30, 60, 60) + QRegion(300, 200, 90, 50), // two apart
        };
        for (const QRegion& region : regions) {
            view_->repaint(region);
            EXPECT_EQ(OnScreen(), whole)
                << "scrolled to " << WorkspaceScrollPosition().x() << ","
                << WorkspaceScrollPosition().y() << ", painting " << region.boundingRect().x()
                << "," << region.boundingRect().y();
        }
    }
}

// Dragging in the running program: each step paints only where the notel and its lines were
// and are, and the screen then shows what a whole paint shows.
class WorkspaceDragPaintTest : public RunningAppTest {
protected:
    // What the workspace shows on the screen now.
    QImage OnScreen(QWidget* view) const {
        QApplication::processEvents();
        const QRect client = static_cast<Scroller*>(view)->ClientRect();
        return QApplication::primaryScreen()
            ->grabWindow(window_->winId())
            .toImage()
            .copy(client.translated(view->mapTo(window_, QPoint(0, 0))))
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage WholePaint(QWidget* view) const {
        const QRect client = static_cast<Scroller*>(view)->ClientRect();
        return view->grab().toImage().copy(client).convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(WorkspaceDragPaintTest, ADragStepPaintsOnlyTheNotelAndItsLinesAndShowsTheWholePicture) {
    QWidget* view = App().workspace;
    const int size = Project().theme.types[0].size;
    ASSERT_GT(size, 0);
    const int target =
        AddNotel(500, 120, QStringLiteral("Ziel"), QString(), 0, 0, QString(), -1, -1);
    const int dragged = AddNotel(200, 200, QStringLiteral("Gezogen wird diese Szene"), QString(), 0,
                                 0, QString(), -1, target);
    AddNotel(100, 320, QStringLiteral("Vorher"), QString(), 0, 0, QString(), -1, dragged);
    AddNotel(215, 210, QStringLiteral("Darunter"), QString(), 0, 0, QString(), -1, -1);
    AddNotel(40, 40, QStringLiteral("Abseits"), QString(), 0, 0, QString(), -1, -1);
    RedrawWorkspace();
    if (OnScreen(view).isNull())
        GTEST_SKIP() << "this platform cannot grab its windows";

    struct PaintRecorder : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } recorder;
    view->installEventFilter(&recorder);
    const StaleUnderPaint stale(view); // a pixel shown but not painted by a step would show

    const QPoint grip = At(205, 205);
    QTest::mousePress(view, Qt::LeftButton, {}, grip);
    QApplication::processEvents();
    ASSERT_EQ(App().dragging, 1);
    ASSERT_EQ(Project().selectedNotelId, dragged);

    for (const QPoint step : {QPoint(9, 4), QPoint(40, -30), QPoint(-120, 60), QPoint(1, 1)}) {
        const QRect before = NotelAndLinesBounds(Get(dragged));
        recorder.painted = QRegion();
        QMouseEvent move(QEvent::MouseMove, grip + step, view->mapToGlobal(grip + step),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 2000));
        const QImage shown = OnScreen(view);
        const QRect after = NotelAndLinesBounds(Get(dragged));

        const QRect changed = (before | after).translated(-WorkspaceScrollPosition());
        EXPECT_TRUE((recorder.painted - QRegion(changed)).isEmpty())
            << "painted beyond the notel and its lines at step " << step.x() << "," << step.y();
        EXPECT_EQ(shown, WholePaint(view)) << "step " << step.x() << "," << step.y();
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, grip);
}

} // namespace
