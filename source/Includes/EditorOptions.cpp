#include "EditorOptions.h"

#include "Func_Notels.h"
#include "QuillmarkAppState.h"
#include "QuillmarkScroller.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

const char* const kEditorMark = "quillmarkEditor";

// A remembered place smaller than this is not taken: the window would be of no use.
constexpr int kMinimumWidth = 150;
constexpr int kMinimumHeight = 100;

void ApplyInFront(QWidget* window) {
    QWidget* main = App().mainWindow;
    if (!window || !main)
        return;
    if (Prefs().editorInFront != 0) {
        // A window transient for the main window stays above it, and only above it.
        main->winId();
        window->winId();
        window->windowHandle()->setTransientParent(main->windowHandle());
    } else if (QWindow* handle = window->windowHandle()) {
        handle->setTransientParent(nullptr);
    }
}

// The remembered frame position and inner size for notel `id`'s editor, or an empty rectangle.
QRect RememberedPlace(int id) {
    const Preferences& prefs = Prefs();
    if (prefs.editorPlacement == EDITOR_PLACE_ALL)
        return QRect(prefs.editorX, prefs.editorY, prefs.editorWidth, prefs.editorHeight);
    if (prefs.editorPlacement == EDITOR_PLACE_EACH)
        return Project().editorPlaces.value(id);
    return QRect();
}

// Whether a window's title bar at `topLeft` lies on one of the screens.
bool OnAScreen(const QPoint& topLeft) {
    const QRect titleBar(topLeft, QSize(kMinimumWidth, 20));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(titleBar))
            return true;
    return false;
}

} // namespace

void PlaceEditorWindow(QWidget* window, int id) {
    if (!window)
        return;
    window->setProperty(kEditorMark, true);
    ApplyInFront(window);
    const QRect place = RememberedPlace(id);
    if (place.width() < kMinimumWidth || place.height() < kMinimumHeight)
        return; // the editor's own size, centred
    window->resize(place.size());
    // A place on a screen that is no longer there keeps the size, centred on this one.
    if (OnAScreen(place.topLeft()))
        window->move(place.topLeft());
    else if (const QScreen* screen = QApplication::primaryScreen())
        window->move(screen->availableGeometry().center() -
                     QPoint(place.width() / 2, place.height() / 2));
}

void RememberEditorPlace(const QWidget* window, int id) {
    if (!window)
        return;
    Preferences& prefs = Prefs();
    if (prefs.editorPlacement == EDITOR_PLACE_ALL)
        CaptureGeometry(window, prefs.editorX, prefs.editorY, prefs.editorWidth,
                        prefs.editorHeight);
    else if (prefs.editorPlacement == EDITOR_PLACE_EACH)
        Project().editorPlaces.insert(id, QRect(window->pos(), window->size()));
}

void KeepEditorsInFront() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->property(kEditorMark).toBool())
            ApplyInFront(window);
}

void SelectConnectedAfterEdit(int id) {
    if (Prefs().selectConnected == 0 || !NotelExists(id))
        return;
    SelectNotelById(id);
    const int next = CurrentNotel()->connect_id;
    if (next == -1 || !NotelExists(next))
        return;
    Project().selectedNotelId = next;
    RedrawWorkspace();
}
