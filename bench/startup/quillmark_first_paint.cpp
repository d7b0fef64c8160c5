// Quillmark's start-up up to the first paint of its workspace, and then, given a project file,
// opening it until the workspace has painted it. Started by bench_startup in a folder holding
// the shipped themes and languages; prints what it measured inside and ends at once.
#include "QuillmarkAppState.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Resident size of this process, from /proc.
long long ResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

void WaitForPaintAfter(const PaintCounter& counter, int before) {
    while (counter.paints == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    // A dialog nobody answers would hold the run forever.
    QTimer::singleShot(60000, [] { std::_Exit(2); });
    if (!StartUp())
        return 1;
    PaintCounter counter;
    App().workspace->installEventFilter(&counter);
    WaitForPaintAfter(counter, 0);
    if (argc > 1) {
        QElapsedTimer clock;
        clock.start();
        const int before = counter.paints;
        OpenProjectFile(QString::fromLocal8Bit(argv[1]));
        WaitForPaintAfter(counter, before);
        const double openMs = double(clock.nsecsElapsed()) / 1e6;
        std::printf("open_ms %.3f\nrss_bytes %lld\nnotels %zu\n", openMs, ResidentBytes(),
                    Project().notels.size());
        std::fflush(stdout);
    }
    std::_Exit(0);
}
