// Texts that come from files (paths, theme states, language texts) shown in menus.
#pragma once

#include <QString>

// The text as written: an ampersand would otherwise mark the next letter as a mnemonic.
inline QString MenuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
