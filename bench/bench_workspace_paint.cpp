// One full paint of the workspace view (painting what it shows straight from the notel store)
// with 100, 1,000 and 10,000 notels, each connected to the one before it; beside the rendering
// of the whole picture alone; and one step of dragging a notel with the mouse: the move, the
// part of the view it invalidates and the paint that follows.
#include "BenchMain.h"
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "QuillmarkAppState.h"
#include "QuillmarkScroller.h"
#include "QuillmarkWorkspaceMouse.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

void MakeProject(int notels) {
    ResetGlobalState();
    App().titleFont = QFont(QStringLiteral("Tahoma"));
    App().titleFont.setPointSize(10);
    Project().workspacePicture = QImage(1000, 1000, QImage::Format_RGB32);
    Theme& theme = Project().theme;
    for (int t = 0; t < 8; ++t) {
        NotelType& type = theme.types[static_cast<size_t>(t)];
        type.name = QStringLiteral("Typ %1").arg(t);
        type.size = 24 + 4 * (t % 3);
        type.icon = QImage(32, 32, QImage::Format_ARGB32);
        type.icon.fill(QColor::fromHsv(t * 45, 160, 220));
    }
    for (int i = 0; i < notels; ++i)
        AddNotel((i * 37) % 960, (i * 53) % 960, QStringLiteral("Szene %1 am Fluss").arg(i),
                 QString(), i % 8, 0, QString(), -1, i > 0 ? i - 1 : -1);
    Project().selectedNotelId = notels / 2;
}

void BM_WorkspacePaint(benchmark::State& state) {
    MakeProject(static_cast<int>(state.range(0)));
    QWidget window;
    window.resize(640, 640);
    QWidget* view = CreateWorkspaceView(&window, 10, 10, 600, 600);
    window.show();
    QApplication::processEvents();
    view->repaint(); // the titles are laid out at the first paint
    for (auto _ : state)
        view->repaint();
}

void BM_DrawAllNotels(benchmark::State& state) {
    MakeProject(static_cast<int>(state.range(0)));
    DrawAllNotels();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawAllNotels().constBits());
}

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
};

void SendMouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// A notel in the middle of the list dragged back and forth by a few pixels: each step is a
// mouse move through the workspace's handler, which invalidates where the notel and its lines
// were and are, and the paint the event loop then makes of it.
void BM_DragStep(benchmark::State& state) {
    const int notels = static_cast<int>(state.range(0));
    MakeProject(notels);
    QWidget window;
    window.resize(640, 640);
    QWidget* view = CreateWorkspaceView(&window, 10, 10, 600, 600);
    App().workspace = view;
    RegisterWorkspaceHandlers();
    window.show();
    QApplication::processEvents();
    view->repaint();

    const Notel* dragged = nullptr;
    for (size_t i = size_t(notels) / 2; i < Project().notels.size() && !dragged; ++i) {
        const Notel& n = Project().notels[i];
        if (n.x > 100 && n.x < 450 && n.y > 100 && n.y < 450)
            dragged = &n;
    }
    if (!dragged) {
        state.SkipWithError("no notel to drag");
        return;
    }
    PaintCounter counter;
    view->installEventFilter(&counter);
    const QPoint grip(dragged->x + 3, dragged->y + 3);
    SendMouse(view, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    if (App().dragging != 1) {
        state.SkipWithError("the press started no drag");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int before = counter.paints;
        const QPoint to = grip + QPoint(step % 2 == 0 ? 7 : 0, step % 2 == 0 ? 5 : 0);
        ++step;
        SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        while (counter.paints == before)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    SendMouse(view, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    App().workspace = nullptr;
}

} // namespace

BENCHMARK(BM_WorkspacePaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAllNotels)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, true); }
