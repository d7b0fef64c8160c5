/*
 * Splits text into runs between spaces, tabs, line breaks and optionally line separators, counting
 * the runs of two or more characters and keeping the last run's length. CountWords turns that into
 * a word count in which a final one-character run also counts.
 */
#include "WordCount.h"

WordRuns CountWordRuns(QStringView text, bool lineSeparatorBreaks) {
    WordRuns runs;
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsWordSeparator(c) || (lineSeparatorBreaks && c == QChar::LineSeparator)) {
            if (run >= 2)
                ++runs.longRuns;
            run = 0;
        } else {
            ++run;
            // A surrogate pair adds 1 to the run, not 2: the low half is skipped.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
    if (run >= 2)
        ++runs.longRuns;
    runs.lastRun = run;
    return runs;
}

int CountWords(const QString& text) {
    // The last run always counts, also when it is a single character.
    const WordRuns runs = CountWordRuns(text);
    // Example "ab c": "ab" ends at the space as a long run, "c" is the last run with length 1, so
    // 1 + 1 = 2 words.
    return runs.longRuns + (runs.lastRun == 1 ? 1 : 0);
}
