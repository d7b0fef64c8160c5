// One full paint of the workspace view (rendering the picture from the notel store and copying
// the visible block) with 100, 1,000 and 10,000 notels, each connected to the one before it;
// beside the rendering of the picture alone.
#include "Func_Notels.h"
#include "Func_NotelsDraw.h"
#include "QuillmarkAppState.h"
#include "QuillmarkScroller.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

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
    for (auto _ : state)
        view->repaint();
}

void BM_DrawAllNotels(benchmark::State& state) {
    MakeProject(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawAllNotels().constBits());
}

} // namespace

BENCHMARK(BM_WorkspacePaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawAllNotels)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
