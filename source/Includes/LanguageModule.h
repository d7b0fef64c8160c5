// Interface texts by key, from the language files under Languages/.
#pragma once

#include <QString>
#include <QStringList>

QStringList& LanguageNames();
void ListLanguages(const QString& folder, QStringList& names);
void LoadLanguage();
// The text for `key` in the loaded language, or `fallback` when it has none.
QString LanguageText(const QString& key, const QString& fallback);
