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

QString TextWithCrLf(const QString& rawText) {
    QString out;
    out.reserve(rawText.size() + rawText.size() / 16);
    for (qsizetype i = 0; i < rawText.size(); ++i) {
        const QChar c = rawText.at(i);
        if (c == QLatin1Char('\r') && i + 1 < rawText.size() &&
            rawText.at(i + 1) == QLatin1Char('\n'))
            continue; // the LF that follows writes the break
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
            c == QChar::LineSeparator)
            out += QStringLiteral("\r\n");
        else
            out += c;
    }
    return out;
}

QString TextWithLf(const QString& stored) {
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
