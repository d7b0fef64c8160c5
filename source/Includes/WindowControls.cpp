/*
 * Creates a named, titled top-level window owned by `owner`, with title bar, system menu and close
 * box and a fixed size that cannot be resized.
 */
#include "WindowControls.h"

QWidget* NewToolWindow(QWidget* owner, const QString& name, const QString& title, QSize size) {
    auto* window = new QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint);
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setFixedSize(size);
    return window;
}
