#include "LanguageModule.h"

QStringList& LanguageNames() {
    static QStringList names;
    return names;
}

// Language files are read by the settings unit, which is not built yet.
void ListLanguages(const QString&, QStringList&) {}
void LoadLanguage() {}
QString LanguageText(const QString&, const QString& fallback) { return fallback; }
