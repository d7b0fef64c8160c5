// The smallest Qt Widgets program with the kind of window Quillmark opens (a menu bar, a status
// bar, a scroll area): it ends as soon as the content of its scroll area has painted, so timing its
// run from the outside gives the start-up cost any Qt Widgets program pays.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <cstdlib>

namespace {

class EndAfterPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { std::_Exit(0); });
        return QObject::eventFilter(watched, event);
    }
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
    content->installEventFilter(&end);
    window.resize(400, 400);
    window.show();
    QTimer::singleShot(20000, [] { std::_Exit(2); });
    return QApplication::exec();
}
