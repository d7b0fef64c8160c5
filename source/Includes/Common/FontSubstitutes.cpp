#include "FontSubstitutes.h"

#include <QFont>

namespace {

struct LookAlikes {
    const char* family;
    const char* substitutes[4];
};

// Georgia: a serif with a large x-height; Gelasio is drawn to its measures. Tahoma: a
// humanist sans, narrow sibling of Verdana, like DejaVu Sans (from Bitstream Vera).
// The install script installs the DejaVu families, so every machine has one of each list.
constexpr LookAlikes kLookAlikes[] = {
    {"Georgia", {"Gelasio", "DejaVu Serif", "Noto Serif", "Liberation Serif"}},
    {"Tahoma", {"DejaVu Sans", "Noto Sans", "Open Sans", "Verdana"}},
};

} // namespace

QStringList FontLookAlikes(const QString& family) {
    for (const LookAlikes& entry : kLookAlikes) {
        if (family.compare(QLatin1String(entry.family), Qt::CaseInsensitive) != 0)
            continue;
        QStringList list;
        for (const char* substitute : entry.substitutes)
            list << QLatin1String(substitute);
        return list;
    }
    return {};
}

void InstallFontSubstitutes() {
    for (const LookAlikes& entry : kLookAlikes)
        QFont::insertSubstitutions(QLatin1String(entry.family),
                                   FontLookAlikes(QLatin1String(entry.family)));
}

void RemoveFontSubstitutes() {
    for (const LookAlikes& entry : kLookAlikes)
        QFont::removeSubstitutions(QLatin1String(entry.family));
}
