// The pictures embedded in the program, by name: the menu and toolbar icons and the logo.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// Enters every embedded picture into the table; each is decoded when it is first asked for, and
// one that cannot be decoded leaves its entry without a picture.
void LoadEmbeddedImages();
// Empties the table.
void ResetEmbeddedImages();
// The picture of this name. A name the table does not hold gets an empty entry, and a null
// image is returned.
QImage GetImage(const QString& name);
// Whether the table has an entry of this name (with or without a picture).
bool HasImageEntry(const QString& name);
// The picture of this name as an icon (for a menu item), decoded when the icon is first drawn
// or asked about rather than now: menus are built while the program starts, but their icons
// show only when a menu opens. A picture that cannot be decoded makes a null icon.
QIcon EmbeddedIcon(const QString& name);
