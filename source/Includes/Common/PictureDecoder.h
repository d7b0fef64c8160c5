// Picture decoding: PNG through libpng, JPEG through libjpeg, Windows icons (.ico, .cur) and
// BMP files by our own code, all into QImage. Qt's image plugins are never used.
//
// A picture that cannot be decoded (cut short, damaged, not a picture, or declaring a size
// beyond the limits below) gives a null QImage. Decoded pictures are Format_ARGB32 when they
// carry transparency and Format_RGB32 otherwise.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Largest picture accepted: per side, and in pixels overall (64 MiB of 32-bit pixels). A
// larger declared size is refused before any pixel memory is taken.
constexpr int MAX_PICTURE_SIDE = 16384;
constexpr qint64 MAX_PICTURE_PIXELS = qint64(1) << 24;
// Largest file LoadPicture reads.
constexpr qint64 MAX_PICTURE_FILE_BYTES = qint64(64) << 20;

// Decodes PNG, JPEG, ICO/CUR or BMP, recognised by the first bytes.
QImage DecodePicture(const QByteArray& bytes);
// Reads and decodes the file at `path` (Qt resource paths ":/..." included).
QImage LoadPicture(const QString& path);

QImage DecodePng(const QByteArray& bytes);
QImage DecodeJpeg(const QByteArray& bytes);
// The largest picture of the icon file, the deepest of equally large ones. A mask bit that is
// set makes its pixel transparent; 32-bit pictures with alpha use their alpha instead.
QImage DecodeIco(const QByteArray& bytes);
QImage DecodeBmp(const QByteArray& bytes);
