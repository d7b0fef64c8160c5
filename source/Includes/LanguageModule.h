// Interface texts by key, from the language files under Languages/. The table only grows:
// loading a file adds and overwrites entries, so a key the newly loaded language lacks keeps
// the text of the language loaded before it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The languages ListLanguages found at start-up.
QStringList& LanguageNames();
// The loaded texts, by key (case counts).
QHash<QString, QString>& LanguageTexts();

// Empties the language list and the text table.
void ResetLanguages();

// Appends the names of the language files in `folder` (*.ini, sorted, ".ini" removed);
// nothing when the folder cannot be listed.
void ListLanguages(const QString& folder, QStringList& names);
// Merges the keys of the group "language" of the file at `path` into LanguageTexts(); a
// missing, empty or unreadable file changes nothing.
void LoadLanguageFile(const QString& path);
// Loads Languages/<languageName>.ini.
void LoadLanguage();
// The text for `key` in the loaded language, or `fallback` when it has none.
QString LanguageText(const QString& key, const QString& fallback);
