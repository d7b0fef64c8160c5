// Counting the words of a text, as the editor's status bar and the project's word total do.
#pragma once

#include <QString>

// Spaces, tabs and line breaks end a word.
bool IsWordSeparator(QChar c);
// The word count of a text: runs of characters between spaces, tabs and line breaks count
// when they are two characters or longer; the last run of the text always counts.
int CountWords(const QString& text);
