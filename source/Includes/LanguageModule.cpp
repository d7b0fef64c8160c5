/*
 * Keeps the interface texts of the chosen language in a process-wide table from key to text, and
 * keeps a list of language names; both are created on first use. LoadLanguage reads the [language]
 * group of the language file named in the preferences into the table, adding texts or replacing
 * existing ones. LanguageText looks a key up and gives the fallback when it is absent.
 */
#include "LanguageModule.h"

#include "IniFile.h"
#include "QuillmarkStructures.h"

#include <QFileInfo>

QStringList& LanguageNames() {
    static QStringList names;
    return names;
}

QHash<QString, QString>& LanguageTexts() {
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> table;
        table.reserve(512);
        return table;
    }();
    return texts;
}

void ResetLanguages() {
    LanguageNames().clear();
    LanguageTexts().clear();
}

void ListLanguages(const QString& folder, QStringList& names) {
    // Appends, so names already in the list stay ahead of this folder's.
    names << IniFileBaseNames(folder);
}

void LoadLanguageFile(const QString& path) {
    const QFileInfo info(path);
    // A missing or empty file leaves the table as it is.
    if (!info.isFile() || info.size() == 0) return;
    IniFile ini;
    if (!ini.OpenForReading(path)) return;
    ini.SelectGroup(QStringLiteral("language"));
    QHash<QString, QString>& texts = LanguageTexts();
    // FirstKey fails for a pending group, so a file without [language] adds nothing.
    if (ini.FirstKey())
        while (ini.NextKey())
            texts.insert(ini.KeyName(), ini.KeyValue());
}

void LoadLanguage() {
    LoadLanguageFile(
        PathFromFile(QStringLiteral("Languages/") + Prefs().languageName + QStringLiteral(".ini")));
}

QString LanguageText(const QString& key, const QString& fallback) {
    const auto it = LanguageTexts().constFind(key);
    return it != LanguageTexts().cend() ? *it : fallback;
}
