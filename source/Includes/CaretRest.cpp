#include "CaretRest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

namespace {

constexpr int kDefaultDelayMs = 5000;

// Watches every event of the application for input; the text controls follow a change of the
// flash time at once, so a flash time of 0 shows their carets steadily.
class CaretWatch : public QObject {
public:
    explicit CaretWatch(int delayMs)
        : QObject(QCoreApplication::instance()),
          blinkMs_(QGuiApplication::styleHints()->cursorFlashTime()) {
        rest_.setSingleShot(true);
        rest_.setInterval(delayMs);
        connect(&rest_, &QTimer::timeout, this, [this] { Rest(); });
        QCoreApplication::instance()->installEventFilter(this);
        rest_.start();
    }
    // Ending with the application, it leaves the flash time as it is.
    ~CaretWatch() override {
        if (!QCoreApplication::closingDown())
            Wake();
    }
    CaretWatch(const CaretWatch&) = delete;
    CaretWatch& operator=(const CaretWatch&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::FocusIn:
            Wake();
            rest_.start();
            break;
        default:
            break;
        }
        return false;
    }

    void SetDelay(int ms) {
        rest_.setInterval(ms);
        if (!resting_)
            rest_.start();
    }
    bool Resting() const { return resting_; }

private:
    void Rest() {
        // A desktop without blinking has nothing to stop.
        if (resting_ || blinkMs_ <= 0)
            return;
        resting_ = true;
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    void Wake() {
        if (!resting_)
            return;
        resting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(blinkMs_);
    }

    int blinkMs_;
    bool resting_ = false;
    QTimer rest_;
};

// Owned by the application, so that it goes with it.
QPointer<CaretWatch> gWatch;
int gDelayMs = kDefaultDelayMs;

} // namespace

void InstallCaretRest() {
    if (!gWatch && QCoreApplication::instance())
        gWatch = new CaretWatch(gDelayMs);
}

void SetCaretRestDelay(int ms) {
    gDelayMs = ms;
    if (gWatch)
        gWatch->SetDelay(ms);
}

bool CaretResting() { return gWatch && gWatch->Resting(); }

void ResetCaretRest() {
    delete gWatch.data();
    gDelayMs = kDefaultDelayMs;
}
