// The pictures embedded in the program, by name.
#pragma once

#include <QImage>
#include <QString>

void LoadEmbeddedImages();
// The picture of this name; a null image when there is none.
QImage GetImage(const QString& name);
