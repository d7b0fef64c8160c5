/*
 * Holds the one AppState behind App(). ResetGlobalState stops word counting, replaces the window
 * state with a default one, then resets the model, languages, theme names, control properties,
 * images, fonts and caret state.
 */
#include "QuillmarkAppState.h"

#include "CaretRest.h"
#include "Common/FontList.h"
#include "Common/PropMap.h"
#include "Func_Notels.h"
#include "LanguageModule.h"
#include "NotelResources.h"
#include "QuillmarkThemes.h"

#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {
AppState gApp;
} // namespace

AppState& App() { return gApp; }

void CaptureGeometry(const QWidget* window, int& x, int& y, int& width, int& height) {
    if (!window)
        return;
    x = window->x();
    y = window->y();
    width = window->width();
    height = window->height();
}

void ResetGlobalState() {
    StopWordCount();
    SetWordCountGate({});
    // Assigning a default AppState nulls its QPointer fields without deleting the widgets they
    // pointed at.
    gApp = AppState{};
    ResetModelState();
    ResetLanguages();
    ThemeNames().clear();
    ResetControlProperties();
    ResetEmbeddedImages();
    ResetFontList();
    ResetCaretRest();
}
