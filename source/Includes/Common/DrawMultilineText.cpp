#include "Common/DrawMultilineText.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

int LayoutMultilineText(int x, int y, int width, int height, const QString& text,
                        const QFontMetrics& metrics, QList<TextLine>* lines) {
    const int h = metrics.height();
    if (width <= 0 || height <= 0 || height <= h)
        return 0;

    const qint64 right = qint64(x) + width;
    const qint64 bottom = qint64(y) + height;
    QString pending;
    bool pendingDrawn = false;
    qint64 cx = x;
    qint64 cy = y;

    const auto drawPending = [&] {
        if (lines) {
            const int left = x + width / 2 - metrics.horizontalAdvance(pending) / 2;
            lines->append({left, static_cast<int>(cy), pending});
        }
        pendingDrawn = true;
    };
    const auto newLine = [&] {
        drawPending();
        pending.clear();
        cx = x;
        cy += h;
    };

    // Titles from files may hold line breaks of any platform; each ends the line.
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const QStringList words = normalised.split(QLatin1Char(' '));
    for (const QString& word : words) {
        const QStringList parts = word.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString& part = parts[i];
            if (i > 0)
                newLine(); // the line feed before this part
            if (cx + metrics.horizontalAdvance(part) > right)
                newLine();
            if (cy > bottom)
                return static_cast<int>(cy);
            const QString withSpace = part + QLatin1Char(' ');
            cx += metrics.horizontalAdvance(withSpace);
            pending += withSpace;
            pendingDrawn = false;
        }
    }
    if (!pendingDrawn)
        drawPending();
    return static_cast<int>(cy);
}

int DrawMultilineText(QPainter& painter, int x, int y, int width, int height, const QString& text,
                      const QColor& colour) {
    return DrawMultilineText(painter, painter.fontMetrics(), x, y, width, height, text, colour);
}

int DrawMultilineText(QPainter& painter, const QFontMetrics& metrics, int x, int y, int width,
                      int height, const QString& text, const QColor& colour) {
    QList<TextLine> lines;
    const int result = LayoutMultilineText(x, y, width, height, text, metrics, &lines);
    if (lines.isEmpty())
        return result;
    const QPen previous = painter.pen();
    painter.setPen(colour);
    const int ascent = metrics.ascent();
    for (const TextLine& line : lines)
        painter.drawText(QPoint(line.left, line.top + ascent), line.text);
    painter.setPen(previous);
    return result;
}
