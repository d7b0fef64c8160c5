// The window that fills the compilation by text search.
#pragma once

#include <QString>

// The menu command: creates the window on first use, otherwise shows it and makes it active.
void ShowSearchWindow();

struct SearchOptions {
    bool descriptions = false; // "Notel Beschreibungen"
    bool contents = false;     // "Inhalt"
    bool matchCase = false;    // "Großschreibung beachten"
    bool clearFirst = false;   // "Kompilierung löschen"
};

// 1-based position of the first occurrence of `text` in `field`, 0 when either is empty or
// there is none. Without matchCase both are compared case-folded.
qsizetype TextPosition(const QString& field, const QString& text, bool matchCase);

// Appends every notel whose content or description holds `text` to the compilation, in store
// order, then shows the compilation window.
void SearchAndCompile(const QString& text, const SearchOptions& options);

// Deletes the search window (between tests).
void ResetSearchWindow();
