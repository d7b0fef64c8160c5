// Colours of themes and files are 24-bit values with red in the lowest byte.
#pragma once

#include "QuillmarkStructures.h"

#include <QColor>

// The colour of a 24-bit value with red in the lowest byte; bits above the 24 are ignored.
inline QColor ColourToQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}
