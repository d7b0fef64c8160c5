#include "QuillmarkAppState.h"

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
}
