// Draws the pictures embedded in the program: the fourteen 16 by 16 menu and toolbar icons,
// written as Windows icon files (one 24-bit image with a one-bit mask, 894 bytes each), and the
// 409 by 252 logo of the About window, written as a baseline JPEG with libjpeg.
//
//   draw_embedded_pictures <output folder> [contact sheet .png]
#include "QuillmarkVersion.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>
#include <jpeglib.h>

namespace {

constexpr QColor kInk(0x33, 0x3B, 0x4A); // outlines
constexpr QColor kPaper(0xFF, 0xFF, 0xFF);
constexpr QColor kBlue(0x3A, 0x78, 0xC8);
constexpr QColor kGreen(0x3C, 0x9A, 0x4E);
constexpr QColor kRed(0xC8, 0x3C, 0x3C);
constexpr QColor kAmber(0xE8, 0xB0, 0x3A);
// Also the background of the contact sheet, so the sheet shows the icons as a menu would.
constexpr QColor kMenuGrey(0xEF, 0xEF, 0xEF); // what half-covered edge pixels are mixed with

// Little-endian writers for the icon header: PutLe32(872) appends 68 03 00 00.
void PutLe16(QByteArray& out, int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void PutLe32(QByteArray& out, quint32 v) {
    PutLe16(out, int(v & 0xFFFF));
    PutLe16(out, int(v >> 16));
}

// One 16 by 16 image as an icon file: pixels whose cover is under one half are transparent.
QByteArray IconFile(const QImage& argb) {
    QByteArray out;
    // Icon directory: reserved 0, type 1 (icon), one image.
    PutLe16(out, 0);
    PutLe16(out, 1);
    PutLe16(out, 1);
    // Directory entry: 16 by 16, no palette, one plane, 24 bits, 872 bytes of image data starting
    // at offset 22 (6 + 16).
    out.append(char(16));
    out.append(char(16));
    out.append(char(0));
    out.append(char(0));
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 872);
    PutLe32(out, 22);
    // A 40-byte bitmap header whose height of 32 counts the colour image and the mask together, as
    // icon images are stored.
    PutLe32(out, 40);
    PutLe32(out, 16);
    PutLe32(out, 32);
    PutLe16(out, 1);
    PutLe16(out, 24);
    PutLe32(out, 0);
    // 832 = 768 colour bytes (16 rows of 48, already a multiple of four) + 64 mask bytes (16 rows
    // of 4). So 40 + 832 = 872 and 22 + 872 = 894, the size main checks.
    PutLe32(out, 832);
    // Resolution and palette counts, all zero.
    for (int i = 0; i < 4; ++i)
        PutLe32(out, 0);
    QByteArray mask;
    // Rows go bottom-up, as in a bitmap. Colour bytes go straight into out, while the mask rows
    // are collected apart and follow all the colour data.
    for (int y = 15; y >= 0; --y) {
        quint16 bits = 0;
        for (int x = 0; x < 16; ++x) {
            const QRgb p = argb.pixel(x, y);
            const int a = qAlpha(p);
            if (a < 128) {
                // A set mask bit makes the pixel transparent; the leftmost pixel takes the top
                // bit, and its colour bytes are written as black.
                bits |= quint16(0x8000 >> x);
                out.append(3, char(0));
                continue;
            }
            // Mix the edge's cover with the menu's grey, then store blue, green, red.
            auto mix = [a](int c, int back) { return char((c * a + back * (255 - a)) / 255); };
            // With a = 128 on the grey's 239 and a channel of 0: (0*128 + 239*127)/255 = 119. With
            // a = 255 the colour is kept as drawn.
            out.append(mix(qBlue(p), kMenuGrey.blue()));
            out.append(mix(qGreen(p), kMenuGrey.green()));
            out.append(mix(qRed(p), kMenuGrey.red()));
        }
        // Each mask row is two bytes of bits, high byte first, padded with two zero bytes to four.
        mask.append(char(bits >> 8));
        mask.append(char(bits & 0xFF));
        mask.append(2, char(0));
    }
    out.append(mask);
    return out;
}

// Paints on a transparent premultiplied image with antialiasing, then converts to straight ARGB32,
// the form the alpha mix in IconFile works on.
QImage Draw16(const std::function<void(QPainter&)>& draw) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Shared outline pen in the ink colour with round caps and joins.
QPen Outline(qreal width = 1.0) {
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with its top right corner cut off by 3.5; the two extra lines mark the fold. Coordinates
// ending in .5 put one-pixel lines on pixel centres, so they do not smear over two pixels.
void Page(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - 3.5, y);
    page.lineTo(x + w, y + 3.5);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setPen(Outline());
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(x + w - 3.5, y), QPointF(x + w - 3.5, y + 3.5));
    p.drawLine(QPointF(x + w - 3.5, y + 3.5), QPointF(x + w, y + 3.5));
}

// A diskette with a blue body, a white shutter with a dark slot at the top and a pale label below;
// save and saveas both use it.
void Floppy(QPainter& p) {
    p.setPen(Outline());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0xDD, 0xE6, 0xF2));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRect(QRectF(9.5, 2.5, 1.5, 3));
}

// Curved arrow for undo. For redo the mirror maps x to 16 − x, flipping it left to right. save and
// restore keep the mirror from reaching later drawing.
void Arrow(QPainter& p, bool redo) {
    p.save();
    if (redo) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    // The shaft leaves the head to the right, then bends down and back to the left.
    QPainterPath arc;
    arc.moveTo(4, 6.5);
    arc.cubicTo(9, 6.5, 13.5, 6.5, 13.5, 10);
    arc.cubicTo(13.5, 12.5, 11, 13.5, 8, 13.5);
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // Triangle head pointing left, its tip at (1, 6.5), drawn over the shaft's start.
    QPainterPath head;
    head.moveTo(1, 6.5);
    head.lineTo(6, 2);
    head.lineTo(6, 11);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPath(head);
    p.restore();
}

// The name becomes the output file name, name.ico.
struct Icon {
    const char* name;
    std::function<void(QPainter&)> draw;
};

// Fourteen icons in the order of the contact sheet, whose width in main is made for 14.
std::vector<Icon> Icons() {
    return {
        {"new",
         [](QPainter& p) {
             Page(p, 2.5, 1.5, 10, 13);
             p.setPen(Qt::NoPen);
             p.setBrush(kAmber);
             QPainterPath star;
             // Ten points at 36-degree steps, alternating between outer radius 3.8 and inner 1.6
             // around (12, 11.5), starting straight up. y is subtracted because image y grows
             // downward, so i = 0 gives (12, 7.7).
             for (int i = 0; i < 10; ++i) {
                 const qreal r = i % 2 ? 1.6 : 3.8;
                 const qreal a = M_PI / 2 + i * M_PI / 5;
                 const QPointF pt(12 + r * std::cos(a), 11.5 - r * std::sin(a));
                 i ? star.lineTo(pt) : star.moveTo(pt);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {"save", [](QPainter& p) { Floppy(p); }},
        {"open",
         [](QPainter& p) {
             p.setPen(Outline());
             p.setBrush(QColor(0xD9, 0x9A, 0x2B));
             // The back of the folder first, then the lighter front flap slanting to the right
             // over it.
             p.drawRoundedRect(QRectF(1.5, 3.5, 12, 10), 1, 1);
             QPainterPath front;
             front.moveTo(3.5, 7.5);
             front.lineTo(15, 7.5);
             front.lineTo(13, 13.5);
             front.lineTo(1.5, 13.5);
             front.closeSubpath();
             p.setBrush(kAmber);
             p.drawPath(front);
         }},
        {"delete",
         [](QPainter& p) {
             p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {"cut",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(4.5, 1.5), QPointF(10, 10));
             p.drawLine(QPointF(11.5, 1.5), QPointF(6, 10));
             p.setPen(QPen(kRed, 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.8, 12), 2.4, 2.4);
             p.drawEllipse(QPointF(11.2, 12), 2.4, 2.4);
         }},
        {"copy",
         [](QPainter& p) {
             Page(p, 1.5, 1.5, 8, 10);
             // A second sheet offset by (5, 3) covers part of the first; the blue lines at y 8.5,
             // 10.5 and 12.5 stand for text on it.
             Page(p, 6.5, 4.5, 8, 10);
             p.setPen(QPen(kBlue, 1));
             for (int y = 8; y <= 12; y += 2)
                 p.drawLine(QPointF(8.5, y + 0.5), QPointF(12.5, y + 0.5));
         }},
        {"paste",
         [](QPainter& p) {
             p.setPen(Outline());
             p.setBrush(QColor(0xB8, 0x86, 0x4B));
             p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1.5, 1.5);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4.5, 5.5, 7, 8));
             p.setBrush(QColor(0xA0, 0xA8, 0xB4));
             // The clip on the top edge of the board, drawn last so it overlaps the board.
             p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
             p.setPen(QPen(kBlue, 1));
             p.drawLine(QPointF(6, 8.5), QPointF(10, 8.5));
             p.drawLine(QPointF(6, 10.5), QPointF(10, 10.5));
         }},
        {"undo", [](QPainter& p) { Arrow(p, false); }},
        {"redo", [](QPainter& p) { Arrow(p, true); }},
        {"exit",
         [](QPainter& p) {
             p.setPen(Outline());
             p.setBrush(QColor(0xB8, 0x86, 0x4B));
             p.drawRect(QRectF(1.5, 1.5, 8, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(7.5, 8.5), 0.9, 0.9);
             p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             // Arrow leaving the door: a shaft to x 14 and two strokes meeting at its tip (14.5,
             // 8).
             p.drawLine(QPointF(8, 8), QPointF(14, 8));
             p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
             p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
         }},
        {"saveas",
         [](QPainter& p) {
             Floppy(p);
             p.setPen(QPen(kInk, 0.8));
             p.setBrush(kAmber);
             QPainterPath pencil;
             // Pencil lying diagonally over the lower right of the diskette, its point near (7.5,
             // 15).
             pencil.moveTo(15, 7);
             pencil.lineTo(9, 13);
             pencil.lineTo(7.5, 15);
             pencil.lineTo(9.5, 14.5);
             pencil.lineTo(15.5, 8.5);
             pencil.closeSubpath();
             p.drawPath(pencil);
         }},
        {"import",
         [](QPainter& p) {
             p.setPen(Outline());
             p.setBrush(QColor(0xDD, 0xE6, 0xF2));
             // Tray with a dip in its top edge; the green arrow above points down into it.
             QPainterPath tray;
             tray.moveTo(1.5, 9.5);
             tray.lineTo(4.5, 9.5);
             tray.lineTo(5.5, 11.5);
             tray.lineTo(10.5, 11.5);
             tray.lineTo(11.5, 9.5);
             tray.lineTo(14.5, 9.5);
             tray.lineTo(14.5, 14.5);
             tray.lineTo(1.5, 14.5);
             tray.closeSubpath();
             p.drawPath(tray);
             p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
             p.drawLine(QPointF(5, 5.5), QPointF(8, 8.5));
             p.drawLine(QPointF(11, 5.5), QPointF(8, 8.5));
         }},
        {"add",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawEllipse(QRectF(1, 1, 14, 14));
             p.setPen(QPen(kPaper, 2.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
             p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
         }},
        {"selectall",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             p.setBrush(QColor(0xDD, 0xE6, 0xF2));
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(kBlue, 1.2));
             // Three lines, at y 5.5, 8.5 and 11.5.
             for (int y = 5; y <= 11; y += 3)
                 p.drawLine(QPointF(4, y + 0.5), QPointF(12, y + 0.5));
         }},
    };
}

QImage DrawLogo() {
    // Not filled on creation; the opaque sky gradient painted over the whole rectangle covers it.
    QImage logo(409, 252, QImage::Format_RGB32);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 252);
    sky.setColorAt(0, QColor(0x1F, 0x2A, 0x44));
    sky.setColorAt(1, QColor(0x3B, 0x4F, 0x7A));
    p.fillRect(logo.rect(), sky);
    // Warm glow around (300, 70) fading from alpha 110 to 0 at radius 180, laid over the sky.
    QRadialGradient glow(QPointF(300, 70), 180);
    glow.setColorAt(0, QColor(0xF5, 0xD7, 0x8E, 110));
    glow.setColorAt(1, QColor(0xF5, 0xD7, 0x8E, 0));
    p.fillRect(logo.rect(), glow);

    // Three cards joined by lines, as on the workspace.
    const QPointF cards[] = {{46, 150}, {118, 196}, {150, 120}};
    // The joining lines run between card centres, since (20, 14) is half of the 40 by 28 card.
    // They are drawn first so the cards cover their ends.
    p.setPen(QPen(QColor(0xC9, 0xD3, 0xE6, 160), 1.5));
    p.drawLine(cards[0] + QPointF(20, 14), cards[2] + QPointF(20, 14));
    p.drawLine(cards[1] + QPointF(20, 14), cards[2] + QPointF(20, 14));
    const QColor cardColours[] = {{0xF2, 0xE8, 0xD5}, {0xDC, 0xE9, 0xD8}, {0xF6, 0xDD, 0xC8}};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(0x1F, 0x2A, 0x44), 1));
        p.setBrush(cardColours[i]);
        p.drawRoundedRect(QRectF(cards[i], QSizeF(40, 28)), 4, 4);
        p.setPen(QPen(QColor(0x8A, 0x93, 0xA6), 1.2));
        // Three text strokes 6 pixels apart; the last stops at x 24 so it reads as a short closing
        // line.
        for (int l = 0; l < 3; ++l)
            p.drawLine(cards[i] + QPointF(7, 8 + 6 * l),
                       cards[i] + QPointF(l == 2 ? 24 : 33, 8 + 6 * l));
    }

    // The quill.
    p.save();
    // The quill is drawn in its own frame: origin at (335, 130), turned 30 degrees and shrunk to
    // 0.8, with the feather along the y axis from -100 to 95.
    p.translate(335, 130);
    p.rotate(30);
    p.scale(0.8, 0.8);
    QPainterPath vane;
    vane.moveTo(0, 95);
    vane.cubicTo(-30, 40, -26, -40, 0, -100);
    vane.cubicTo(24, -40, 30, 40, 0, 95);
    QLinearGradient feather(-25, 0, 25, 0);
    feather.setColorAt(0, QColor(0xFF, 0xFB, 0xF0));
    feather.setColorAt(1, QColor(0xE2, 0xD6, 0xBC));
    p.setPen(QPen(QColor(0x1F, 0x2A, 0x44, 120), 1));
    p.setBrush(feather);
    p.drawPath(vane);
    p.setPen(QPen(QColor(0xB9, 0xA7, 0x82), 1));
    // Barbs every 9 units on both sides, shorter toward the ends: at i = 0 they reach x ±18, and
    // at i = -80 only about ±4.7.
    for (int i = -80; i < 80; i += 9) {
        p.drawLine(QPointF(0, i), QPointF(-18 + std::abs(i) / 6.0, i + 12));
        p.drawLine(QPointF(0, i), QPointF(18 - std::abs(i) / 6.0, i + 12));
    }
    p.setPen(QPen(QColor(0x6B, 0x5A, 0x3C), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The shaft runs past the vane to 122, where the nib triangle (112 to 130) sits.
    p.drawLine(QPointF(0, -100), QPointF(0, 122));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x2A, 0x44));
    QPainterPath nib;
    nib.moveTo(-3, 112);
    nib.lineTo(3, 112);
    nib.lineTo(0, 130);
    nib.closeSubpath();
    p.drawPath(nib);
    // Back to the logo's own coordinates, so the ink line below is placed in plain pixels.
    p.restore();
    // Its ink line.
    p.setPen(QPen(QColor(0xF5, 0xD7, 0x8E), 2.2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath ink;
    ink.moveTo(282, 222);
    ink.cubicTo(268, 236, 252, 214, 236, 228);
    ink.cubicTo(222, 240, 212, 226, 198, 232);
    p.setBrush(Qt::NoBrush);
    p.drawPath(ink);

    // Fonts are chosen by family name at fixed pixel sizes, so the text size does not depend on
    // the screen's dots per inch.
    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xFB, 0xF6, 0xEA));
    p.drawText(QRectF(28, 24, 300, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quillmark"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(0xC9, 0xD3, 0xE6));
    p.drawText(QRectF(30, 82, 300, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Planen in Notels, schreiben am Stück"));
    sub.setPixelSize(11);
    p.setFont(sub);
    // The version macro is joined to the literal at compile time, so the version is fixed in the
    // picture.
    p.drawText(QRectF(30, 104, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Version " QUILLMARK_VERSION_TEXT));
    p.end();
    return logo;
}

// Writes the image through libjpeg's stdio destination. It returns false only when the file cannot
// be opened.
bool WriteJpeg(const QImage& image, const QString& path) {
    FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    // in_color_space must be set before jpeg_set_defaults, which reads it to choose the defaults.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 90; TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&info, 90, TRUE);
    // TRUE writes a complete stream with all tables.
    jpeg_start_compress(&info, TRUE);
    // One row of R, G, B bytes, reused for each scanline: 409 pixels give 1227 bytes.
    std::vector<JSAMPLE> row(size_t(image.width()) * 3);
    while (info.next_scanline < info.image_height) {
        // Reading the row as QRgb words relies on a 32-bit format such as the RGB32 made by
        // DrawLogo.
        const QRgb* pixels =
            reinterpret_cast<const QRgb*>(image.constScanLine(int(info.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            row[size_t(x) * 3] = JSAMPLE(qRed(pixels[x]));
            row[size_t(x) * 3 + 1] = JSAMPLE(qGreen(pixels[x]));
            row[size_t(x) * 3 + 2] = JSAMPLE(qBlue(pixels[x]));
        }
        JSAMPROW rows[] = {row.data()};
        // One scanline per call; next_scanline grows by the rows written, which ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Made first, because drawing text with QFont needs an application object.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_embedded_pictures <output folder> [sheet.png]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Contact sheet with one 40-pixel cell per icon, each icon scaled to 32 by 32 with an 8-pixel
    // margin on the menu grey.
    QImage sheet(14 * 40, 48, QImage::Format_RGB32);
    sheet.fill(kMenuGrey);
    QPainter sheetPainter(&sheet);
    int i = 0;
    for (const Icon& icon : Icons()) {
        const QByteArray data = IconFile(Draw16(icon.draw));
        QFile out(folder + QLatin1Char('/') + QLatin1String(icon.name) + QStringLiteral(".ico"));
        // An icon whose file is not exactly 894 bytes, or cannot be written in full, ends the run
        // with 1 and no logo. Files written before it stay.
        if (data.size() != 894 || !out.open(QIODevice::WriteOnly) || out.write(data) != 894)
            return 1;
        // The icon is painted again for the sheet; i++ moves to the next cell.
        sheetPainter.drawImage(QRect(8 + 40 * i++, 8, 32, 32), Draw16(icon.draw));
    }
    sheetPainter.end();
    // The sheet is drawn in each run but saved only when a second argument names a file for it.
    if (argc > 2)
        sheet.save(QString::fromLocal8Bit(argv[2]));
    // The exit code is 0 only when the logo was written as well.
    return WriteJpeg(DrawLogo(), folder + QStringLiteral("/logo.jpg")) ? 0 : 1;
}
