// A theme for drawing tests: pale blue background, dark text, red selection, and types "Typ 0",
// "Typ 1", ... whose icons are 16-pixel squares in distinct colours with a darker rim.
#pragma once

#include "QuillmarkStructures.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <initializer_list>

// Gives the project's theme one type for each of `sizes` (the icon sizes on the workspace).
inline void MakeSquareIconTheme(std::initializer_list<int> sizes) {
    Theme& theme = Project().theme;
    theme.backgroundColour = 0xF0F8FF; // a pale blue: red in the lowest byte
    theme.textColour = 0x202020;
    theme.selectedColour = 0x0000E0; // red
    const QColor colours[] = {QColor(230, 80, 60), QColor(70, 150, 220), QColor(90, 180, 90),
                              QColor(240, 190, 50), QColor(160, 100, 200)};
    size_t i = 0;
    for (const int size : sizes) {
        NotelType& type = theme.types[i];
        const QColor colour = colours[i % std::size(colours)];
        type.name = QStringLiteral("Typ %1").arg(i);
        type.size = size;
        type.icon = QImage(16, 16, QImage::Format_ARGB32);
        type.icon.fill(colour);
        QPainter p(&type.icon);
        p.setPen(colour.darker(160));
        p.drawRect(0, 0, 15, 15);
        ++i;
    }
}
