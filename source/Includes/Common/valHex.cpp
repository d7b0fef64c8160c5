/*
 * Walks the text from its end, putting each hex digit four bits above the previous one and
 * skipping every other character.
 */
#include "valHex.h"

quint32 valHex(const QString& text) {
    quint32 result = 0;
    int position = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && position < 8; --i) {
        const char16_t c = text[i].toUpper().unicode();
        quint32 digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            continue;
        result |= digit << (4 * position);
        ++position;
    }
    return result;
}
