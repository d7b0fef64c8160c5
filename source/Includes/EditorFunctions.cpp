#include "EditorFunctions.h"

int CountWords(const QString& text) {
    if (text.trimmed().isEmpty())
        return 0;
    int words = 0;
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r')) {
            if (run >= 2)
                ++words;
            run = 0;
        } else {
            ++run;
        }
    }
    return run == 0 ? words : words + 1;
}
