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
    Preferences& p = Prefs();
    CaptureGeometry(App().compilationWindow, p.compilationWindowX, p.compilationWindowY,
                    p.compilationWindowWidth, p.compilationWindowHeight);
}
