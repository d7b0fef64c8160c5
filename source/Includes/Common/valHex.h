// valHex: the hex-text reader of theme colours.
#pragma once

#include <QString>

// The hex digits of `text`, read as one number from the last digit backwards; every other
// character ("#", "0x", blanks) is skipped. "#ff8000" gives 0xFF8000, "" gives 0. Digits beyond
// the eighth from the right do not fit and are ignored.
quint32 valHex(const QString& text);
