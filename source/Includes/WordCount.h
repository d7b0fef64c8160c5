// Counting the words of a text, as the editor's status bar and the project's word total do.
#pragma once

#include <QString>
#include <QStringView>

// Spaces, tabs and line breaks end a word. Inline: counting a whole project's texts asks it of
// every character.
inline bool IsWordSeparator(QChar c) {
    const char16_t u = c.unicode();
    return u <= u' ' && (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r');
}
// The runs of a text (characters between separators): how many are two characters or longer,
// and the length of the last one (0 when the text ends with a separator). A character outside
// the basic plane is one character, not two halves. With `lineSeparatorBreaks` a line separator
// ends a run too, as inside the editor's control, whose text leaves it with CR LF there.
struct WordRuns {
    int longRuns = 0;
    int lastRun = 0;
};
WordRuns CountWordRuns(QStringView text, bool lineSeparatorBreaks = false);
// The word count of a text: runs of characters between spaces, tabs and line breaks count
// when they are two characters or longer; the last run of the text always counts.
int CountWords(const QString& text);
