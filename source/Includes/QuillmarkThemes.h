// Themes: the list of installed themes (Themes/*.ini) and the loader that fills the open
// project's theme record (colours, notel types with their icons, states) from a theme file.
#pragma once

#include <QStringList>

struct NotelType;

// The installed themes, as ListThemes found them.
QStringList& ThemeNames();
// Refills ThemeNames() from the folder Themes.
void ListThemes();

// Whether a missing theme ends the program: only the standard theme at start-up does.
enum class ThemeLoad { Project, StartUp };

// Loads the theme named in the project's theme record from Themes/<name>.ini. A file that is
// missing or empty shows "Theme '<name>' not Found!"; at start-up the program then ends. For a
// project the standard theme is drawn instead (Book when the standard theme is missing too)
// while the project keeps its own theme name, so that it is saved unchanged; false is
// returned then.
bool LoadTheme(ThemeLoad when = ThemeLoad::Project);

// Decodes the picture file the theme names for `slot`'s icon, if it is not decoded yet. A file
// that gives no picture (gone since the theme was read, damaged, not a picture) leaves the
// type without an icon, with size 0, as if the theme had named no file.
void DecodeThemeIcon(NotelType& slot);
