// The workspace view: the scrollable control that shows the workspace picture.
#pragma once

class QWidget;

// Creates the workspace control as a child of `parent` at the given place and size.
QWidget* CreateWorkspaceView(QWidget* parent, int x, int y, int width, int height);
// Repaints the workspace control from the project's picture.
void RepaintWorkspace();
