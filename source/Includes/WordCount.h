// Counting the words of a text, as the editor's status bar and the project's word total do.
#pragma once

#include <QString>

// Spaces, tabs and line breaks end a word. Inline: counting a whole project's texts asks it of
// every character.
inline bool IsWordSeparator(QChar c) {
    const char16_t u = c.unicode();
    return u <= u' ' && (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r');
}
// The word count of a text: runs of characters between spaces, tabs and line breaks count
// when they are two characters or longer; the last run of the text always counts.
int CountWords(const QString& text);
