#include "QuillmarkThemes.h"

QStringList& ThemeNames() {
    static QStringList names;
    return names;
}

// Theme files are read by the settings unit, which is not built yet.
void ListThemes() {}
void LoadTheme() {}
