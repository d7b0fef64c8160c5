/*
 * Collects the lines of `text` as views into it, split at CR, LF or CR LF exactly as ForEachLine
 * walks them.
 */
#include "TextLines.h"

QList<QStringView> SplitLines(QStringView text) {
    QList<QStringView> lines;
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        start = end + 1;
        // A CR directly followed by LF is one break, so the LF is skipped as well.
        if (end + 1 < size && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++start;
    }
    return lines;
}
