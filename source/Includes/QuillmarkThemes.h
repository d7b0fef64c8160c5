// Themes: the list of installed themes and the loader of the project's theme.
#pragma once

#include <QStringList>

QStringList& ThemeNames();
void ListThemes();
// Loads the theme named in the project's theme record.
void LoadTheme();
