// Stand-ins for the program's standard fonts, which Linux desktops rarely have: "Georgia" (the
// standard font of the editor text) and "Tahoma" (notel titles). Each is mapped to families
// that look alike, so the text never falls back to whatever font the system picks first.
#pragma once

#include <QString>
#include <QStringList>

// The look-alikes of `family` in order of preference; empty for a family that has none.
QStringList FontLookAlikes(const QString& family);

// Registers the look-alikes with Qt's font matching. Repeating it changes nothing.
void InstallFontSubstitutes();
// Removes what InstallFontSubstitutes registered.
void RemoveFontSubstitutes();
