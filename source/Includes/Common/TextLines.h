// Walking text line by line the way every text file of the program may end its lines.
#pragma once

#include <QStringView>

// Calls `each` with every line of `text`: a line ends at CR, LF or CR LF, or at the end of the
// text. A break at the very end starts no further line, so "a\r\n" is one line and "" none.
// The lines are views into `text`; nothing is copied.
template <typename Each> void ForEachLine(QStringView text, Each each) {
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        each(text.mid(start, end - start));
        start = end + 1;
        if (end + 1 < size && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++start;
    }
}
