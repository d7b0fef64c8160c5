#include "Func_Compilations.h"

#include "NotYet.h"
#include "QuillmarkAppState.h"

#include <QWidget>

// The compilation window is not built yet: it is not shown, and its list has nothing to show.
void ShowCompilationWindow() {}
void RefreshCompilationList() {}

void AddToCompilation(int id) {
    auto& entries = Project().compilationEntries;
    for (const CompilationEntry& entry : entries)
        if (entry.notelId == id)
            return;
    entries.push_back({static_cast<int>(entries.size()), id});
    RefreshCompilationList();
}

void MergeConnectedNotels() { ShowNotYet(QStringLiteral("Das Zusammenfügen")); }

void CaptureCompilationWindowGeometry() {
    // A window that does not exist keeps the geometry stored for it, so it opens where it was.
    const QWidget* window = App().compilationWindow;
    if (!window)
        return;
    Preferences& p = Prefs();
    p.compilationWindowX = window->x();
    p.compilationWindowY = window->y();
    p.compilationWindowWidth = window->width();
    p.compilationWindowHeight = window->height();
}
