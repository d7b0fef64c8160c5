// What the picture decoder must hold for any bytes: it gives no picture, or one within the size
// limits in one of the two documented formats, every pixel of which can be read. Used by the
// fuzz target and by the tests that replay its inputs.
#pragma once

#include "Common/PictureDecoder.h"

#include <QString>

namespace picturecheck {

// Returns an empty text when the decoder kept its promise, otherwise what broke.
inline QString Check(const QByteArray& bytes) {
    const QImage image = DecodePicture(bytes);
    if (image.isNull())
        return QString();
    if (image.width() <= 0 || image.height() <= 0 || image.width() > MAX_PICTURE_SIDE ||
        image.height() > MAX_PICTURE_SIDE ||
        qint64(image.width()) * image.height() > MAX_PICTURE_PIXELS)
        return QStringLiteral("a picture of %1 x %2").arg(image.width()).arg(image.height());
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        return QStringLiteral("a picture in format %1").arg(int(image.format()));
    // Reading every pixel lets the sanitizers see a picture shorter than it claims.
    quint32 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum += row[x];
    }
    volatile quint32 seen = sum;
    (void)seen;
    return QString();
}

} // namespace picturecheck
