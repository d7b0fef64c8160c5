#include "QuillmarkScroller.h"

#include "QuillmarkStructures.h"

#include <QWidget>

// Until the scrolling workspace view is built, a white placeholder stands in its place.
QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height) {
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("workspace"));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    view->setPalette(palette);
    view->setGeometry(x, y, width, height);
    view->show();
    return view;
}

void RepaintWorkspace() {
    if (QWidget* view = App().workspace)
        view->repaint();
}
