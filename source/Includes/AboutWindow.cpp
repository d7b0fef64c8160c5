#include "AboutWindow.h"

#include "NotelResources.h"
#include "QuillmarkStructures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace {

QPointer<QWidget> gAboutWindow;

// Ends the About window's wait on a click on the logo, a close request or Escape.
class AboutWatcher : public QObject {
  public:
    explicit AboutWatcher(QObject* parent) : QObject(parent) {}
    bool done = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (watched->objectName() == QLatin1String("aboutPicture")) done = true;
            break;
        case QEvent::Close:
            done = true;
            event->ignore(); // the window is closed once the wait is over
            return true;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                done = true;
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* CurrentAboutWindow() {
    return gAboutWindow;
}

void ResetAboutWindow() {
    if (gAboutWindow) gAboutWindow->hide();
    gAboutWindow = nullptr;
}

void ShowAboutWindow() {
    auto* window = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("aboutWindow"));
    window->setWindowTitle(QStringLiteral("WindowAbout"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setFixedSize(410, 250);
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    // The picture control is a little larger than the window; the logo is drawn from its
    // top-left corner and clipped by the window.
    auto* picture = new QLabel(window);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    picture->setGeometry(0, 0, 413, 256);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QImage logo = GetImage(QStringLiteral("logo"));
    if (!logo.isNull()) picture->setPixmap(QPixmap::fromImage(logo));

    auto* watcher = new AboutWatcher(window);
    window->installEventFilter(watcher);
    picture->installEventFilter(watcher);
    gAboutWindow = window;
    window->show();
    window->activateWindow();
    window->setFocus();
    while (!watcher->done && window->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    gAboutWindow = nullptr;
    delete window;
    // The main loop did not run meanwhile: a backup tick of that time is skipped.
    App().backupTickPending = false;
}
