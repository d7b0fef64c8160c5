#include "Func_Compilations.h"

#include "NotYet.h"
#include "QuillmarkStructures.h"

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
