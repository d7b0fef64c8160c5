// The smallest Qt Widgets program with the kind of window Quillmark opens (a menu bar, a status
// bar, a scroll area, at the size Quillmark's main window first opens at): it ends as soon as the
// content of its scroll area has painted, so timing its run from the outside gives the start-up
// cost any Qt Widgets program with such a window pays. Given "--stay", it
// prints "ready" after that paint and stays open instead, for counting the wake-ups of a program
// at rest.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class EndAfterPaint : public QObject {
public:
    bool stay = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (!stay)
                QTimer::singleShot(0, [] { std::_Exit(0); });
            else if (!told) {
                told = true;
                QTimer::singleShot(0, [] {
                    std::printf("ready\n");
                    std::fflush(stdout);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool told = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"Datei", "Bearbeiten", "Ansicht", "Hilfe"})
        window.menuBar()->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Eintrag"));
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    auto* area = new QScrollArea;
    auto* content = new QWidget;
    content->resize(2000, 2000);
    area->setWidget(content);
    window.setCentralWidget(area);
    EndAfterPaint end;
    end.stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    content->installEventFilter(&end);
    window.resize(600, 600); // as Quillmark without a remembered size
    window.show();
    QTimer::singleShot(end.stay ? 300000 : 20000, [] { std::_Exit(2); });
    return QApplication::exec();
}
