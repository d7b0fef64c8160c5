#include "QuillmarkWorkspaceMouse.h"

#include "QuillmarkMainWindow.h"
#include "QuillmarkStructures.h"

#include <QEvent>
#include <QObject>
#include <QResizeEvent>

namespace {

// Until the control event layer carries the resize event, a plain filter lays the workspace
// out when the client area changes size.
class ResizeWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(event)->size();
            LayoutWorkspace(size.width(), size.height());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void RegisterWorkspaceHandlers() {
    if (MainWindow* window = TheMainWindow())
        window->Client()->installEventFilter(new ResizeWatcher(window));
}

// The pop-up menus land with the workspace's mouse handling.
void BuildPopupMenus() {}
