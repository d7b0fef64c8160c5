// Building the small fixed-layout windows (compilation, search): a tool window owned by the main
// window and controls placed at fixed client positions.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// A window with a title bar, system menu and close box and a fixed client size, owned by the
// main window so that it goes with it.
QWidget* NewToolWindow(QWidget* owner, const QString& name, const QString& title, QSize size);

// Names a new control and puts it at its client position.
template <typename T> T* Place(T* control, const char* name, QRect geometry) {
    if (name) control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}
