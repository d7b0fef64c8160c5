#include "QuillmarkScroller.h"

#include "Func_NotelsDraw.h"
#include "QuillmarkAppState.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int WORKSPACE_LINE_STEP = 20;
}

WorkspaceView::WorkspaceView(QWidget* parent, int innerWidth, int innerHeight,
                             const QImage* picture)
    : Scroller(parent, innerWidth, innerHeight, WORKSPACE_LINE_STEP,
               SCROLLER_TRACK_THUMB | SCROLLER_KEYS) {
    setObjectName(QStringLiteral("workspace"));
    view_.picture = picture;
    // Every pixel is painted: no background erase before the paint, and no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void WorkspaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QRect r = event->rect();

    const int innerWidth = SendScrollerRequest(this, SCROLLER_GET_INNER_WIDTH);
    const int innerHeight = SendScrollerRequest(this, SCROLLER_GET_INNER_HEIGHT);
    const int sx = SendScrollerRequest(this, SCROLLER_GET_HPOS);
    const int sy = SendScrollerRequest(this, SCROLLER_GET_VPOS);

    const QRect client = ClientRect();
    if (client.width() > innerWidth)
        painter.fillRect(QRect(innerWidth, 0, client.width() - innerWidth, client.height()),
                         view_.marginColour);
    if (client.height() > innerHeight)
        painter.fillRect(QRect(0, innerHeight, client.width(), client.height() - innerHeight),
                         view_.marginColour);

    // The notels are painted straight onto the window, in the picture's coordinates, only
    // where the paint asks for it.
    painter.translate(-sx, -sy);
    PaintWorkspace(painter, r.translated(sx, sy), QSize(innerWidth, innerHeight));
}

QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height,
                             const QImage* picture) {
    if (!parent)
        return nullptr;
    int innerWidth = 0;
    int innerHeight = 0;
    if (picture && !picture->isNull()) {
        innerWidth = picture->width();
        innerHeight = picture->height();
    }
    auto* view = new WorkspaceView(parent, innerWidth, innerHeight, picture);
    view->setGeometry(x, y, width, height);
    view->UpdateScrollbars(false);
    view->show();
    return view;
}

QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height) {
    return CreateWorkspaceView(parent, x, y, width, height, &Project().workspacePicture);
}

void RepaintWorkspace() {
    if (QWidget* view = App().workspace)
        view->repaint();
}

void RedrawWorkspace() {
    // The workspace's paint paints the notels itself; only without a shown workspace is the
    // picture rendered here. Requests before the next paint come together in that one paint.
    QWidget* view = App().workspace;
    if (view && view->isVisible())
        view->update();
    else
        DrawAllNotels();
}

void RedrawWorkspaceArea(const QRect& area) {
    QWidget* view = App().workspace;
    if (view && view->isVisible())
        view->update(area.translated(-WorkspaceScrollPosition()) & view->rect());
    else
        DrawAllNotels();
}

QPoint WorkspaceScrollPosition() { return GetScrollPosition(App().workspace); }
