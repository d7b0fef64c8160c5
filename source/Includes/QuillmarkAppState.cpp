#include "QuillmarkAppState.h"

#include "Common/PropMap.h"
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

void ResetGlobalState() {
    gApp = AppState{};
    ResetModelState();
    ResetLanguages();
    ThemeNames().clear();
    ResetControlProperties();
    ResetEmbeddedImages();
}
