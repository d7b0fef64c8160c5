#include "QuillmarkStructures.h"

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
ProjectState gProject;
Preferences gPrefs;
} // namespace

AppState& App() {
    return gApp;
}
ProjectState& Project() {
    return gProject;
}
Preferences& Prefs() {
    return gPrefs;
}

void ResetGlobalState() {
    gApp = AppState{};
    gProject = ProjectState{};
    gPrefs = Preferences{};
    ResetLanguages();
    ThemeNames().clear();
    ResetEmbeddedImages();
    ResetControlProperties();
}
