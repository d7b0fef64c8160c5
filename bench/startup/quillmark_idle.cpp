// Quillmark at rest: started on a project given as argument, with two editors and the
// compilation window open, then left in its main loop. Prints "ready" once all of it has been
// painted; bench_idle counts how often the process wakes up from then on.
#include "Func_Compilations.h"
#include "QuillmarkAppState.h"
#include "QuillmarkEditor.h"
#include "QuillmarkMain.h"
#include "QuillmarkProject.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmark"));
    if (argc < 2 || !StartUp())
        return 1;
    OpenProjectFile(QString::fromLocal8Bit(argv[1]));
    const auto& notels = Project().notels;
    if (notels.size() < 2)
        return 1;
    ShowCompilationWindow();
    OpenEditor(notels[1].id);
    OpenEditor(notels[0].id);
    // Left alone by a benchmark that ended early, the program still goes; the timer is due long
    // after the measured time, so it wakes nothing in it.
    QTimer::singleShot(300000, [] { std::_Exit(2); });
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    RunMainLoop();
    std::_Exit(0);
}
