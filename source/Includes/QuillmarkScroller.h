// The workspace view: the scroller in the main window that shows the workspace. Every paint
// paints the part of the workspace it must show straight onto the window, anew from the notel
// store, with what renders the workspace picture (PaintWorkspace): the window shows exactly the
// pixels of the picture. The picture's size is the extent the view scrolls over; the parts of
// the window beyond it are white.
//
// A point (cx, cy) of the view (its own widget coordinates) is the picture point
// (cx, cy) + WorkspaceScrollPosition(), read at the time of the event. Mouse events on the
// picture arrive at the view widget itself; the scroll bars are children of it.
#pragma once

#include "Scroller/Scroller.h"

#include <QImage>
#include <QPoint>

class WorkspaceView;

// The workspace's record.
struct WorkspaceViewState {
    const QImage* picture = nullptr; // whose size the view was given as its inner size
    QColor marginColour = Qt::white; // fills the window beyond the picture
};

class WorkspaceView : public Scroller {
    Q_OBJECT
public:
    WorkspaceView(QWidget* parent, int innerWidth, int innerHeight, const QImage* picture);
    const WorkspaceViewState& ViewState() const { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WorkspaceViewState view_;
};

// Creates the workspace view inside `parent` at the given place and size, scrolling 20 pixels per
// line, following the thumb and scrolling with the keys. Its inner size is the size of `picture`
// (0 by 0 without one). Null when `parent` is null.
QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height,
                             const QImage* picture);
// The same with the project's workspace picture.
QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height);

// Repaints the workspace at once; call it after changing notels.
void RepaintWorkspace();
// Has the workspace repainted with the notels as they are now, at the next paint (several
// requests before it make one paint). Without a shown workspace the picture is rendered at once.
void RedrawWorkspace();
// The same for the part of the workspace picture within `area` (picture coordinates) only.
void RedrawWorkspaceArea(const QRect& area);

// The workspace's current scroll positions: the picture point at the view's top-left corner.
// (0, 0) while there is no workspace.
QPoint WorkspaceScrollPosition();
