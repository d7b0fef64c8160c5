// The workspace view in front of the scroller: the paint, the margins, the scroll offsets and the
// main window's workspace.
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "QuillmarkMain.h"
#include "QuillmarkMainWindow.h"
#include "QuillmarkScroller.h"
#include "support/FakePlatform.h"
#include "support/SquareIconTheme.h"
#include "support/WorkingFolder.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Colour the main-window test expects on the connecting line between the first two sample notels.
const QColor kGrey(128, 128, 128);

// The tests that expect the icon colour (230, 80, 60) call this before adding notels.
void MakeSampleTheme() { MakeSquareIconTheme({32, 32, 40, 24, 32}); }

// About twenty notels in chains and trees, with long, wrapped and broken titles.
void MakeSampleNotels() {
    // The loop below indexes this array with i from 0 to 19, so it must hold exactly twenty
    // titles.
    const QString titles[] = {
        QStringLiteral("Prolog"),
        QStringLiteral("Die Ankunft in der Stadt"),
        QStringLiteral("Jörg"),
        QStringLiteral("Ein Brief"),
        QStringLiteral("Nacht am Fluss"),
        QStringLiteral("Donaudampfschifffahrtsgesellschaft"),
        QStringLiteral("Zeile eins\r\nZeile zwei"),
        QStringLiteral("„Streit“"),
        QStringLiteral("Die Flucht"),
        QStringLiteral("Wiedersehen"),
        QStringLiteral("Kapitel 11"),
        QStringLiteral("Der Markt"),
        QStringLiteral("Regen"),
        QStringLiteral("Das Geheimnis der alten Mühle"),
        QStringLiteral("Epilog"),
        QStringLiteral("Notizen"),
        QStringLiteral("Figuren"),
        QStringLiteral("Orte"),
        QStringLiteral("Zeitleiste"),
        QStringLiteral("Ende"),
    };
    // Holds the id that AddNotel returned for the notel just added, so that each notel can link
    // back to its left neighbour.
    int previous = -1;
    for (int i = 0; i < 20; ++i) {
        // Four rows of five notels, with odd rows shifted 40 to the right; for example i = 7 gives
        // x = 60 + 2*130 + 40 = 360 and y = 40 + 120 = 160.
        const int x = 60 + (i % 5) * 130 + (i / 5 % 2) * 40;
        const int y = 40 + (i / 5) * 120;
        // The first notel of each row gets -1 and no link, so the rows form four separate chains
        // of five.
        const int connect = (i % 5 == 0) ? -1 : previous;
        previous = AddNotel(x, y, titles[i], QString(), i % 5, 0, QString(), -1, connect);
    }
    // A cross-link from the last row back up, and one to a notel far below the window.
    SetConnection(19, 2);
    // At (900, 900) this notel lies near the far corner of the 1000x1000 picture and is linked to
    // notel 10.
    AddNotel(900, 900, QStringLiteral("Ganz unten"), QString(), 1, 0, QString(), -1, 10);
}

// Without the environment variable this does nothing, so the tests pass without writing any files.
void SaveShot(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("QUILLMARK_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

class WorkspaceViewTest : public QuillmarkTest {
protected:
    // A 1000x1000 picture gives the 1000 inner width and height the first test expects. Showing
    // the parent lets grab and the window-exposure waits work.
    void SetUp() override {
        QuillmarkTest::SetUp();
        App().titleFont = StandardTitleFont();
        Project().workspacePicture = QImage(1000, 1000, QImage::Format_RGB32);
        parent_.resize(1300, 1100);
        parent_.show();
    }

    // Registering the view as App().workspace makes WorkspaceScrollPosition and the Repaint and
    // Redraw functions act on it.
    WorkspaceView* Create(int width, int height) {
        auto* view =
            qobject_cast<WorkspaceView*>(CreateWorkspaceView(&parent_, 0, 0, width, height));
        App().workspace = view;
        return view;
    }

    QWidget parent_;
};

TEST_F(WorkspaceViewTest, TheViewIsAScrollerOverThePictureWithLineStep20ThumbTrackingAndKeys) {
    // Without a parent widget no view is made.
    EXPECT_EQ(CreateWorkspaceView(nullptr, 0, 0, 100, 100), nullptr);
    WorkspaceView* view = Create(380, 350);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 380, 350));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(SendScrollerRequest(view, SCROLLER_GET_INNER_WIDTH), 1000);
    EXPECT_EQ(SendScrollerRequest(view, SCROLLER_GET_INNER_HEIGHT), 1000);
    EXPECT_EQ(view->State().lineStep, 20);
    EXPECT_EQ(view->State().options, SCROLLER_TRACK_THUMB | SCROLLER_KEYS);
    EXPECT_EQ(WorkspaceScrollPosition(), QPoint(0, 0));

    // Passing an empty image as the optional last argument replaces the project's picture, so the
    // inner width becomes 0.
    QImage none;
    auto* empty = qobject_cast<Scroller*>(CreateWorkspaceView(&parent_, 0, 0, 100, 100, &none));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SendScrollerRequest(empty, SCROLLER_GET_INNER_WIDTH), 0);
}

TEST_F(WorkspaceViewTest, AWindowWiderThanThePictureShowsItsLastColumnThenAWhiteMargin) {
    // The test reads the low byte as red: 0x00C0FF gives red 255, green 192 and blue 0, the colour
    // checked below.
    Project().theme.backgroundColour = 0x00C0FF;
    WorkspaceView* view = Create(1200, 1060);
    const QRect client = view->ClientRect();
    // 1200x1060 is larger than the picture on both axes, so no scroll bars take space from the
    // client area.
    ASSERT_EQ(client.size(), QSize(1200, 1060)) << "the picture fits: no bars";
    const QImage shot = view->grab().toImage();
    SaveShot(shot, QStringLiteral("quillmark-wide-workspace.png"));
    const QColor background(255, 192, 0);
    EXPECT_EQ(shot.pixelColor(0, 0), background);
    EXPECT_EQ(shot.pixelColor(999, 500), background);
    EXPECT_EQ(shot.pixelColor(999, 999), background);
    // Column 1000 is the first one past the picture's last column, 999, so it shows the white
    // margin.
    EXPECT_EQ(shot.pixelColor(1000, 500), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(1199, 500), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(500, 1000), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(1199, 1059), QColor(Qt::white));
}

TEST_F(WorkspaceViewTest, ThePaintCopiesTheBlockAtTheScrollPositionFromAFreshRendering) {
    MakeSampleTheme();
    WorkspaceView* view = Create(300, 300);
    // A notel only in the picture's lower right, outside the first view.
    AddNotel(700, 800, QString(), QString(), 0, 0, QString(), -1, -1);
    // Thirty-five wheel notches of 120 downwards. The check below expects a vertical offset of
    // 700, which is 35 times the line step of 20.
    QWheelEvent wheel(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120 * 35), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    // A thumb-track request sets the horizontal offset directly to 690.
    view->Scroll(Qt::Horizontal, ScrollCode::ThumbTrack, 690);
    EXPECT_EQ(WorkspaceScrollPosition(), QPoint(690, 700));
    const QImage shot = view->grab().toImage();
    const QColor iconColour(230, 80, 60);
    // The notel at picture (700, 800) appears at view (700-690, 800-700) = (10, 100); adding 5
    // samples inside the icon.
    EXPECT_EQ(shot.pixelColor(10 + 5, 100 + 5), iconColour) << "picture (705, 805)";
    // View x 9 is picture x 699, one pixel left of the icon.
    EXPECT_EQ(shot.pixelColor(9, 100), QColor(0xFF, 0xF8, 0xF0)) << "the background left of it";

    // The store changes; the next paint shows it without anything else being told.
    CurrentNotel()->x = 720;
    // No redraw is requested: grab repaints, and the icon now appears at 720-690 = 30.
    const QImage moved = view->grab().toImage();
    EXPECT_EQ(moved.pixelColor(30 + 5, 100 + 5), iconColour);
    EXPECT_EQ(moved.pixelColor(10 + 5, 100 + 5), QColor(0xFF, 0xF8, 0xF0));
}

TEST_F(WorkspaceViewTest, ScrollingByALineShowsTheRightPixelsOnTheScreen) {
    MakeSampleTheme();
    MakeSampleNotels();
    WorkspaceView* view = Create(400, 380);
    parent_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    view->setFocus();
    // Shifted content and repainted strips together must equal a fresh copy of the picture.
    const auto onScreen = [&] {
        QApplication::processEvents();
        return QApplication::primaryScreen()
            ->grabWindow(parent_.winId())
            .toImage()
            .copy(view->ClientRect())
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto expected = [&] {
        const QPoint s = WorkspaceScrollPosition();
        // Crops the full rendering at the current scroll offset to the client size, which is what
        // a correct screen must match.
        return DrawAllNotels().copy(QRect(s, view->ClientRect().size()));
    };
    // This first grab flushes any pending paint before the keys start.
    onScreen();
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left,
                          Qt::Key_Right, Qt::Key_PageDown}) {
        QTest::keyClick(view, static_cast<Qt::Key>(key));
        const QImage shown = onScreen();
        // Some platforms return a null image from grabWindow, and the test then stops as skipped
        // rather than failed.
        if (shown.isNull())
            GTEST_SKIP() << "this platform cannot grab its windows";
        EXPECT_EQ(shown, expected())
            << "after key " << key << " at " << WorkspaceScrollPosition().x() << ","
            << WorkspaceScrollPosition().y();
    }
    // Traced through the keys: Down and Down give y 40, Right gives x 20, Up gives y 20, Left
    // gives x 0, Right gives x 20, and PageDown adds one client height.
    EXPECT_EQ(WorkspaceScrollPosition(), QPoint(20, 20 + view->ClientRect().height()));
}

TEST_F(WorkspaceViewTest, RepaintWorkspacePaintsAtOnce) {
    WorkspaceView* view = Create(300, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    QApplication::processEvents();
    // Counts the Paint events reaching the view. Returning false lets the view still paint.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    // RepaintWorkspace paints synchronously, so exactly one paint has happened by the time it
    // returns.
    RepaintWorkspace();
    EXPECT_EQ(counter.paints, 1);
    // With no workspace registered, the call must return without touching a widget.
    App().workspace = nullptr;
    RepaintWorkspace(); // no workspace: nothing happens
}

TEST_F(WorkspaceViewTest, RedrawRequestsWaitForTheNextPaintAndMakeOneTogether) {
    WorkspaceView* view = Create(300, 300);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    QApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                ++paints;
                painted += static_cast<QPaintEvent*>(e)->region();
            }
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    // Both rectangles are only queued. Qt merges pending update requests into one paint event
    // whose region is their union.
    RedrawWorkspaceArea(QRect(40, 50, 10, 10));
    RedrawWorkspaceArea(QRect(100, 50, 10, 10));
    EXPECT_EQ(counter.paints, 0) << "not at once";
    // Waits up to 2000 ms for the paint. The extra processEvents would reveal a second paint if
    // one were queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(counter.painted, QRegion(40, 50, 10, 10) + QRegion(100, 50, 10, 10))
        << "only the parts asked for";

    counter.paints = 0;
    // Whole-view redraws also merge: two requests produce one paint.
    RedrawWorkspace();
    RedrawWorkspace();
    EXPECT_EQ(counter.paints, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

TEST_F(WorkspaceViewTest, MouseEventsOnThePictureReachTheViewWidgetInItsCoordinates) {
    WorkspaceView* view = Create(300, 300);
    parent_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent_));
    struct Recorder : QObject {
        std::vector<std::pair<QEvent::Type, QPoint>> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseMove)
                seen.emplace_back(e->type(), static_cast<QMouseEvent*>(e)->position().toPoint());
            return false;
        }
    } recorder;
    view->installEventFilter(&recorder);

    // A right click must leave the focus elsewhere; the left press below takes it.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(40, 60));
    EXPECT_FALSE(view->hasFocus()) << "only a left press takes the focus";
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 70));
    QTest::mouseMove(view, QPoint(80, 90));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(80, 90));
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(81, 91));
    EXPECT_TRUE(view->hasFocus());

    // Looks up (type, position) pairs. Because the filter sits on the view, positions are in the
    // view's own coordinates.
    const auto has = [&](QEvent::Type type, QPoint at) {
        return std::find(recorder.seen.begin(), recorder.seen.end(), std::pair(type, at)) !=
               recorder.seen.end();
    };
    EXPECT_TRUE(has(QEvent::MouseButtonPress, QPoint(40, 60)));
    EXPECT_TRUE(has(QEvent::MouseButtonPress, QPoint(50, 70)));
    EXPECT_TRUE(has(QEvent::MouseMove, QPoint(80, 90)));
    EXPECT_TRUE(has(QEvent::MouseButtonRelease, QPoint(80, 90)));
    EXPECT_TRUE(has(QEvent::MouseButtonDblClick, QPoint(81, 91)));
}

class MainWindowWorkspaceTest : public WorkspaceViewTest {
protected:
    // The parent from the base fixture is hidden, since these tests use the window that StartUp
    // creates.
    void SetUp() override {
        WorkspaceViewTest::SetUp();
        parent_.hide();
    }
    void TearDown() override {
        // The main window that StartUp made is deleted before the base fixture's teardown runs.
        delete App().mainWindow.data();
        WorkspaceViewTest::TearDown();
    }
    WorkingFolder folder_;
};

TEST_F(MainWindowWorkspaceTest, TheMainWindowIsFilledByTheWorkspaceAfterEveryResize) {
    // StartUp creates the main window, and the test expects App().workspace to be its workspace
    // view afterwards.
    ASSERT_TRUE(StartUp());
    auto* view = qobject_cast<WorkspaceView*>(App().workspace.data());
    ASSERT_NE(view, nullptr);
    MainWindow* window = TheMainWindow();
    QApplication::processEvents();
    const QSize client = window->Client()->size();
    EXPECT_EQ(view->parentWidget(), window->Client());
    // The view fills the client area's height and the window's width less 2.
    EXPECT_EQ(view->geometry(), QRect(0, 0, window->width() - 2, client.height()));
    EXPECT_EQ(SendScrollerRequest(view, SCROLLER_GET_INNER_WIDTH), 1000);

    MakeSampleTheme();
    MakeSampleNotels();
    Project().selectedNotelId = 7;
    RedrawWorkspace();
    const QImage shot = window->grab().toImage();
    SaveShot(shot, QStringLiteral("quillmark-main-window.png"));
    const QPoint origin = view->mapTo(window, QPoint(0, 0));
    // The first notel's icon at (60, 40) of the picture, and a line from it to the second.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(65, 45)), QColor(230, 80, 60));
    // Picture (140, 56) lies between the first notel at x 60 and the second at x 190, on the line
    // linking them.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(140, 56)), kGrey);

    // After a resize and event processing, the view must again match the new client size.
    window->resize(900, 800);
    QApplication::processEvents();
    EXPECT_EQ(view->geometry(), QRect(0, 0, window->width() - 2, window->Client()->height()));
}

} // namespace
