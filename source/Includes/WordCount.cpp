#include "WordCount.h"

int CountWords(const QString& text) {
    // Only spaces are trimmed for the empty test; the walk below treats the other separators.
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' '))
        ++first;
    if (first == text.size())
        return 0;
    int words = 0;
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsWordSeparator(c)) {
            if (run >= 2)
                ++words;
            run = 0;
        } else {
            ++run;
            // A character outside the basic plane is one character, not two halves.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
    }
    return run == 0 ? words : words + 1;
}
