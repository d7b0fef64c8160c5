// Operations on an editor's text.
#pragma once

#include <QString>

// The word count of a text: runs of characters between spaces, tabs and line breaks count
// when they are two characters or longer; the last run of the text always counts.
int CountWords(const QString& text);
