// Working a modal window of the program as a user does. The program runs its own event wait
// while such a window is open, so a test queues its steps before opening the window and they
// run from inside that wait.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `steps` on the window that `find` returns as soon as it is shown. Steps that leave the
// window open (a failed assertion) are followed by a close request, so the test goes on. The
// watch ends with `owner`.
inline void WhenShown(QObject* owner, std::function<QWidget*()> find,
                      std::function<void(QWidget*)> steps) {
    auto* timer = new QTimer(owner);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, find, steps] {
        QWidget* window = find();
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        const QPointer<QWidget> guard(window);
        steps(window);
        if (guard && guard->isVisible())
            guard->close();
    });
    timer->start();
}

// Types `text` key by key into `widget`; characters beyond Latin-1 come as key events with
// their text, as an input method delivers them.
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x100)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The text a control shows: a frame's caption, a label's or a button's text, else empty.
inline QString ShownText(const QWidget* control) {
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

template <typename Control> Control* Find(QWidget* window, const char* name) {
    return window ? window->findChild<Control*>(QString::fromLatin1(name)) : nullptr;
}

// Opens the drop-down list with a click, walks to its entry `index` with the arrow keys and
// takes it with Enter.
inline bool ChooseEntry(QComboBox* list, int index) {
    if (!list || index < 0 || index >= list->count())
        return false;
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
        return false;
    for (int row = view->currentIndex().row(); row < index; ++row)
        QTest::keyClick(view, Qt::Key_Down);
    for (int row = view->currentIndex().row(); row > index; --row)
        QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 2000) &&
           list->currentIndex() == index;
}

inline bool ChooseEntry(QComboBox* list, const QString& text) {
    return list &&
           ChooseEntry(list, list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
