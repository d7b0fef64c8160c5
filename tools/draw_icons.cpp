// Draws the notel-type icons of the shipped themes into data/Themes/<icon folder>/ as PNG
// files, and optionally a contact sheet of every shipped theme as the program loads it.
//
//   draw_icons <data folder> [<contact sheet.png>]
//
// Built only with -DQUILLMARK_TOOLS=ON; the icons it draws are committed, so neither the build
// nor the tests need it. The PNG files are written with libpng directly, like the program reads
// them.
#include "Common/PictureDecoder.h"
#include "QuillmarkStructures.h"
#include "QuillmarkThemes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <png.h>
#include <vector>

namespace {

// ---- Writing PNG ---------------------------------------------------------------------------

void AppendToBuffer(png_structp png, png_bytep data, size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
// The bytes stay in memory, so there is nothing to flush.
void NoFlush(png_structp) {}

QByteArray EncodePng(const QImage& picture) {
    // RGBA8888 stores each pixel as the bytes R, G, B, A in that order, not premultiplied. That is
    // the layout libpng expects for 8-bit PNG_COLOR_TYPE_RGB_ALPHA, so each scan line can go to
    // png_write_row unchanged.
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The structures are freed and an empty array is
    // returned, which WritePng treats as failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &out, AppendToBuffer, NoFlush);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Level 9 gives the smallest files; these icons are committed, so the slower encoding costs
    // nothing that matters.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool WritePng(const QImage& image, const QString& path) {
    QFile file(path);
    const QByteArray bytes = EncodePng(image);
    // The && chain opens the file only after encoding produced bytes, so a failed encode leaves an
    // existing file untouched. A short write also counts as failure.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ---- The pictograms ------------------------------------------------------------------------
//
// Every glyph is drawn in a 48 by 48 grid, inside a rounded tile, with one stroke width, round
// caps and joins and no text, so that the set reads as one family at 32 to 48 pixels.

constexpr double kGrid = 48.0;
// Stroke width in grid units. DrawIcon scales the grid, so at 40 pixels this becomes 3.2 × 40/48 ≈
// 2.67 pixels.
constexpr double kStroke = 3.2;

// Colours for one icon. A border whose alpha is zero is not drawn at all, and DrawIcon then uses
// the smaller tile inset.
struct Style {
    QColor tile;   // fill of the tile
    QColor border; // transparent: none
    QColor ink;    // the glyph
};

using Glyph = std::function<void(QPainter&, const Style&)>;

// Two pages, mirror images about x = 24. Each runs from the top of the spine out to x 11 or 37 and
// back to the spine's foot. The paths are only stroked, because DrawIcon leaves the brush empty.
void OpenBook(QPainter& p, const Style&) {
    QPainterPath left;
    left.moveTo(24, 16.5);
    left.cubicTo(20, 13.5, 15, 13.5, 11, 15);
    left.lineTo(11, 33);
    left.cubicTo(15, 31.5, 20, 31.5, 24, 34.5);
    QPainterPath right;
    right.moveTo(24, 16.5);
    right.cubicTo(28, 13.5, 33, 13.5, 37, 15);
    right.lineTo(37, 33);
    right.cubicTo(33, 31.5, 28, 31.5, 24, 34.5);
    p.drawPath(left);
    p.drawPath(right);
    p.drawLine(QPointF(24, 16.5), QPointF(24, 34.5));
}

// The clapper is drawn solid with its stripes cut out in the tile colour: outlined, its
// stripes would be too small to read at 32 pixels.
void Clapperboard(QPainter& p, const Style& s) {
    p.drawRoundedRect(QRectF(12, 23, 24, 13), 2, 2);
    p.drawLine(QPointF(12, 28), QPointF(36, 28));
    p.save();
    // The hinge at (11, 20.5) becomes the origin and the stick is tilted 16 degrees up. The
    // coordinates below are relative to the hinge: the bar spans x −0.6 to 25.4 and y −8 to 0.
    p.translate(11, 20.5);
    p.rotate(-16);
    p.setPen(Qt::NoPen);
    p.setBrush(s.ink);
    p.drawRoundedRect(QRectF(-0.6, -8, 26, 8), 2, 2);
    p.setBrush(s.tile);
    // Each stripe is a slanted quadrilateral. For x = 5 its corners are (8, −6.2), (11.2, −6.2),
    // (8.2, −1.8) and (5, −1.8), filled in the tile colour over the solid bar. The restore that
    // follows brings back the pen, brush and transform.
    for (const double x : {5.0, 13.0})
        p.drawPolygon(QPolygonF({QPointF(x + 3, -6.2), QPointF(x + 6.2, -6.2),
                                 QPointF(x + 3.2, -1.8), QPointF(x, -1.8)}));
    p.restore();
}

void Person(QPainter& p, const Style&) {
    p.drawEllipse(QPointF(24, 18), 5.5, 5.5);
    QPainterPath shoulders;
    shoulders.moveTo(13, 36);
    shoulders.cubicTo(13, 29, 18, 26.5, 24, 26.5);
    shoulders.cubicTo(30, 26.5, 35, 29, 35, 36);
    p.drawPath(shoulders);
}

// The outline starts at the tip (24, 37) and climbs the left side to (14.5, 20.5). That point is
// where the arc at 180° begins, so arcTo adds no joining line. The arc sweeps clockwise over the
// top of the circle centred at (24, 20.5) to (33.5, 20.5), and the path then runs back down to the
// tip.
void MapPin(QPainter& p, const Style&) {
    QPainterPath pin;
    pin.moveTo(24, 37);
    pin.cubicTo(20, 32, 14.5, 26.5, 14.5, 20.5);
    pin.arcTo(QRectF(14.5, 11, 19, 19), 180, -180);
    pin.cubicTo(33.5, 26.5, 28, 32, 24, 37);
    p.drawPath(pin);
    p.drawEllipse(QPointF(24, 20.5), 3.5, 3.5);
}

void Key(QPainter& p, const Style&) {
    p.save();
    p.translate(24, 24);
    // Translating, rotating and translating back tilts the key 40 degrees about the tile centre
    // (24, 24). The key is drawn horizontally: its bow ends at x = 21, where the shaft starts,
    // with teeth at x 31 and 36.
    p.rotate(-40);
    p.translate(-24, -24);
    p.drawEllipse(QPointF(15.5, 24), 5.5, 5.5);
    p.drawLine(QPointF(21, 24), QPointF(37, 24));
    p.drawLine(QPointF(31, 24), QPointF(31, 29));
    p.drawLine(QPointF(36, 24), QPointF(36, 28));
    p.restore();
}

void PlotThread(QPainter& p, const Style& s) {
    QPainterPath thread;
    thread.moveTo(11.5, 31);
    thread.cubicTo(17.5, 31, 17.5, 17, 24, 17);
    thread.cubicTo(30.5, 17, 30.5, 31, 36.5, 31);
    p.drawPath(thread);
    p.save();
    // The three nodes on the S-curve are filled with the ink colour. The restore returns the brush
    // to empty.
    p.setBrush(s.ink);
    for (const QPointF& node : {QPointF(11.5, 31), QPointF(24, 17), QPointF(36.5, 31)})
        p.drawEllipse(node, 2.6, 2.6);
    p.restore();
}

void Clock(QPainter& p, const Style&) {
    p.drawEllipse(QPointF(24, 24), 12, 12);
    p.drawPolyline(QPolygonF({QPointF(24, 16.5), QPointF(24, 24), QPointF(29.5, 27)}));
}

void LightBulb(QPainter& p, const Style&) {
    QPainterPath bulb;
    bulb.moveTo(20, 31);
    bulb.lineTo(20, 28.2);
    // The arc is on the circle centred at (24, 20) with radius 9.5. It starts at 235°, about
    // (18.6, 27.8), so arcTo first draws a short line from (20, 28.2). It then sweeps 290°
    // clockwise over the top to about (29.4, 27.8). The line to (28, 31) and the close form the
    // neck.
    bulb.arcTo(QRectF(14.5, 10.5, 19, 19), 235, -290);
    bulb.lineTo(28, 31);
    bulb.closeSubpath();
    p.drawPath(bulb);
    p.drawLine(QPointF(20.5, 35), QPointF(27.5, 35));
    p.drawLine(QPointF(22.5, 38.5), QPointF(25.5, 38.5));
}

void NoteSheet(QPainter& p, const Style&) {
    p.drawPolygon(QPolygonF({QPointF(14, 11.5), QPointF(28.5, 11.5), QPointF(34, 17),
                             QPointF(34, 36.5), QPointF(14, 36.5)}));
    // Draws the folded corner inside the cut that the outline above makes from (28.5, 11.5) to
    // (34, 17).
    p.drawPolyline(QPolygonF({QPointF(28.5, 11.5), QPointF(28.5, 17), QPointF(34, 17)}));
    p.drawLine(QPointF(19, 24), QPointF(29, 24));
    p.drawLine(QPointF(19, 30.5), QPointF(25.5, 30.5));
}

void Magnifier(QPainter& p, const Style&) {
    p.drawEllipse(QPointF(21.5, 21.5), 8.5, 8.5);
    QPen handle = p.pen();
    // The handle is 1.5 × 3.2 = 4.8 units thick. The pen is not restored afterwards, which leaves
    // the remaining glyph-drawing steps unaffected because DrawIcon ends painting right after the
    // glyph.
    handle.setWidthF(kStroke * 1.5);
    p.setPen(handle);
    p.drawLine(QPointF(28, 28), QPointF(35.5, 35.5));
}

void Curtain(QPainter& p, const Style& s) {
    QColor fabric = s.ink;
    fabric.setAlphaF(0.3f);
    p.save();
    p.setBrush(fabric);
    for (const int side : {-1, 1}) {
        // Mirrors about x = 24, so one path description serves both drapes. With side −1, x = 11.5
        // becomes 36.5.
        const auto at = [side](double x, double y) { return QPointF(24 + side * (x - 24), y); };
        QPainterPath drape;
        drape.moveTo(at(11.5, 12.5));
        drape.lineTo(at(22.5, 12.5));
        drape.cubicTo(at(22.5, 19.5), at(19.5, 24), at(15.5, 26));
        drape.cubicTo(at(16.5, 29.5), at(18, 33.5), at(18.5, 36.5));
        drape.lineTo(at(11.5, 36.5));
        drape.closeSubpath();
        p.drawPath(drape);
    }
    p.restore();
    // The rod is drawn after the restore, with the normal pen, over the tops of both translucent
    // drapes.
    p.drawLine(QPointF(10, 12.5), QPointF(38, 12.5));
}

void FilmStrip(QPainter& p, const Style& s) {
    p.drawRoundedRect(QRectF(10, 14, 28, 20), 2, 2);
    p.drawLine(QPointF(24, 19.5), QPointF(24, 28.5));
    p.drawRect(QRectF(13.5, 19.5, 21, 9));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(s.ink);
    // Perforations are solid 3.5 × 2 blocks: four across, in the top band (y 14 to 19.5) and in
    // the bottom band (y 28.5 to 34).
    for (const double x : {13.5, 19.0, 24.5, 30.0})
        for (const double y : {15.6, 30.4})
            p.drawRect(QRectF(x, y, 3.5, 2.0));
    p.restore();
}

void SpeechBubbles(QPainter& p, const Style& s) {
    QPainterPath back;
    back.addRoundedRect(QRectF(19, 19, 19, 13.5), 5, 5);
    back.moveTo(33, 32.5);
    back.lineTo(35.5, 37);
    back.lineTo(28, 32.5);
    // simplified() merges the tail with the rounded rectangle into one outline, so the seam
    // between them is not stroked.
    p.drawPath(back.simplified());
    QPainterPath front;
    front.addRoundedRect(QRectF(10, 11, 20, 14), 5, 5);
    front.moveTo(14, 25);
    front.lineTo(12.5, 30);
    front.lineTo(20, 25);
    p.save();
    // The front bubble is filled with the tile colour, so it hides the part of the back bubble's
    // outline that lies behind it.
    p.setBrush(s.tile);
    p.drawPath(front.simplified());
    p.restore();
}

void TurningPoint(QPainter& p, const Style&) {
    QPainterPath arrow;
    arrow.moveTo(14, 37);
    arrow.lineTo(14, 22);
    // The arc rises from (14, 22) over the circle centred at (24, 22) to (34, 22), then the path
    // runs down to the arrowhead drawn next.
    arrow.arcTo(QRectF(14, 12, 20, 20), 180, -180);
    arrow.lineTo(34, 31);
    p.drawPath(arrow);
    p.drawPolyline(QPolygonF({QPointF(28.5, 26.5), QPointF(34, 32.5), QPointF(39.5, 26.5)}));
}

QImage DrawIcon(int size, const Style& style, const Glyph& glyph) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 48-unit grid onto the icon, for example a factor of 40/48 for a 40-pixel
    // icon. All glyph coordinates are in grid units.
    p.scale(size / kGrid, size / kGrid);
    const bool border = style.border.alpha() != 0;
    p.setPen(border ? QPen(style.border, 2.0) : QPen(Qt::NoPen));
    p.setBrush(style.tile);
    // The 2-unit border pen is centred on the tile edge. Insetting by 3 therefore puts its outer
    // edge at 2, the same as the unbordered tile.
    const double inset = border ? 3.0 : 2.0;
    p.drawRoundedRect(QRectF(inset, inset, kGrid - 2 * inset, kGrid - 2 * inset), 10, 10);
    p.setPen(QPen(style.ink, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    glyph(p, style);
    p.end();
    return image;
}

// ---- The shipped themes --------------------------------------------------------------------

struct Icon {
    // File name inside the theme folder. The same name in two themes is separate, since each theme
    // has its own folder.
    const char* file;
    int size;
    // Parsed by QColor from "#RRGGBB".
    const char* colour;
    Glyph glyph;
};

struct ThemeIcons {
    const char* folder;
    bool dark;
    std::vector<Icon> icons;
};

// Light theme: calm colour tiles with a warm white glyph. Dark theme: a dark tile outlined and
// drawn in the type's colour.
Style StyleFor(const ThemeIcons& theme, const QColor& colour) {
    if (!theme.dark)
        return {colour, Qt::transparent, QColor(0xFF, 0xFD, 0xF8)};
    const QColor base(0x2B, 0x30, 0x37);
    // Mixes 18% of the type colour into the dark base. For #E0B45A the red channel is 43 × 0.82 +
    // 224 × 0.18 ≈ 75.6, giving a tile of about (76, 72, 61).
    const QColor tile = QColor::fromRgbF(base.redF() * 0.82f + colour.redF() * 0.18f,
                                         base.greenF() * 0.82f + colour.greenF() * 0.18f,
                                         base.blueF() * 0.82f + colour.blueF() * 0.18f);
    return {tile, colour, colour};
}

const std::vector<ThemeIcons>& ShippedIcons() {
    // Built once, on the first call. Themes and icons are written in the order they are listed.
    static const std::vector<ThemeIcons> themes = {
        {"BookIcons",
         false,
         {
             {"kapitel.png", 48, "#35506B", OpenBook},
             {"szene.png", 40, "#3D7C78", Clapperboard},
             {"figur.png", 40, "#B4614A", Person},
             {"ort.png", 40, "#6A8E55", MapPin},
             {"gegenstand.png", 40, "#8C6A4F", Key},
             {"handlungsstrang.png", 40, "#7B5580", PlotThread},
             {"zeitpunkt.png", 40, "#A8566E", Clock},
             {"idee.png", 40, "#C29A30", LightBulb},
             {"notiz.png", 40, "#7A746B", NoteSheet},
             {"recherche.png", 40, "#5A5FA0", Magnifier},
         }},
        {"DrehbuchIcons",
         true,
         {
             {"akt.png", 48, "#E0B45A", Curtain},
             {"sequenz.png", 44, "#7FB3D5", FilmStrip},
             {"szene.png", 40, "#76C7B7", Clapperboard},
             {"figur.png", 40, "#E58F73", Person},
             {"schauplatz.png", 40, "#9CC77A", MapPin},
             {"requisite.png", 40, "#C9A27E", Key},
             {"dialog.png", 40, "#B49AD8", SpeechBubbles},
             {"wendepunkt.png", 40, "#E2849F", TurningPoint},
             {"notiz.png", 40, "#B7B2A8", NoteSheet},
         }},
    };
    return themes;
}

bool DrawShippedIcons(const QString& dataFolder) {
    for (const ThemeIcons& theme : ShippedIcons()) {
        const QString folder =
            dataFolder + QStringLiteral("/Themes/") + QLatin1String(theme.folder);
        // The result of mkpath is not checked. A folder that could not be made shows up as the
        // first WritePng failure.
        QDir().mkpath(folder);
        for (const Icon& icon : theme.icons) {
            const QImage image = DrawIcon(
                icon.size, StyleFor(theme, QColor(QLatin1String(icon.colour))), icon.glyph);
            const QString path = folder + QLatin1Char('/') + QLatin1String(icon.file);
            // Stops at the first file that cannot be written; icons already written stay on disk.
            if (!WritePng(image, path)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return false;
            }
        }
    }
    return true;
}

// ---- The contact sheet ---------------------------------------------------------------------

QColor ToQColor(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Every shipped theme as the program loads it: a band in the theme's background colour with
// each type's icon at its own size and at 32 pixels, its name below, then the icon enlarged
// three times; the states on the right.
bool DrawContactSheet(const QString& dataFolder, const QString& sheetPath) {
    const QString previous = QDir::currentPath();
    // Listing and loading run with the data folder as the current folder, so they find the icons
    // just written. The previous folder is restored once all themes are loaded, and sheetPath was
    // already made absolute by main.
    QDir::setCurrent(dataFolder);
    ListThemes();
    constexpr int kColumn = 150;
    constexpr int kBand = 300;
    int columns = 1;
    std::vector<Theme> themes;
    for (const QString& name : ThemeNames()) {
        // Each load starts from a default Theme rather than from the one loaded before.
        Project().theme = Theme{};
        Project().theme.name = name;
        LoadTheme();
        themes.push_back(Project().theme);
        int count = 0;
        // Counts the used type slots up to the first unnamed one. One more column is kept for the
        // states, so 10 types give 11 columns, 1650 pixels wide.
        while (count < THEME_TYPE_SLOTS && !themes.back().types[size_t(count)].name.isEmpty())
            ++count;
        columns = std::max(columns, count + 1);
    }
    QDir::setCurrent(previous);

    QImage sheet(columns * kColumn, int(themes.size()) * kBand, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    p.setFont(font);
    for (size_t t = 0; t < themes.size(); ++t) {
        const Theme& theme = themes[t];
        const int top = int(t) * kBand;
        p.fillRect(QRect(0, top, sheet.width(), kBand), ToQColor(theme.backgroundColour));
        p.setPen(ToQColor(theme.textColour));
        p.drawText(QPoint(10, top + 20),
                   theme.name + QStringLiteral(" (") + theme.iconFolder + QLatin1Char(')'));
        // Stops at the first unnamed slot, the same rule the column count used.
        for (int n = 0; n < THEME_TYPE_SLOTS; ++n) {
            const NotelType& type = theme.types[size_t(n)];
            if (type.name.isEmpty())
                break;
            const int left = n * kColumn + 10;
            // A type without an icon still gets its name and size printed.
            if (!type.icon.isNull()) {
                p.drawImage(QRect(left, top + 40, type.size, type.size), type.icon);
                p.drawImage(
                    QRect(left + 60, top + 48, 32, 32),
                    type.icon.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                // The threefold copy starts 130 pixels into the 300-pixel band. A 40-pixel icon
                // becomes 120 pixels and ends at 250; a 48-pixel icon becomes 144 pixels, still
                // within the column.
                p.drawImage(QRect(left, top + 130, type.icon.width() * 3, type.icon.height() * 3),
                            type.icon);
            }
            // The first type's label is drawn in the selected colour, the rest in the text colour.
            p.setPen(ToQColor(n == 0 ? theme.selectedColour : theme.textColour));
            p.drawText(QPoint(left, top + 112),
                       type.name + QStringLiteral(" ") + QString::number(type.size));
        }
        p.setPen(ToQColor(theme.textColour));
        // The states go in the last column, the one reserved by columns = count + 1.
        const int right = (columns - 1) * kColumn + 10;
        p.drawText(QPoint(right, top + 60), theme.stateDescription + QLatin1Char(':'));
        for (qsizetype s = 0; s < theme.states.size(); ++s)
            p.drawText(QPoint(right + 10, top + 80 + int(s) * 18), theme.states[s]);
    }
    p.end();
    return WritePng(sheet, sheetPath);
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless one is already set, so the tool needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_icons <data folder> [<contact sheet.png>]\n");
        return 2;
    }
    // The data folder is made absolute before DrawContactSheet changes the current folder.
    const QString data = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!DrawShippedIcons(data))
        return 1;
    // The contact sheet is drawn only when a second argument is given, and after the icons so that
    // it shows the new ones. It exits with 1 on failure and 2 on wrong usage.
    if (argc > 2 &&
        !DrawContactSheet(data, QDir().absoluteFilePath(QString::fromLocal8Bit(argv[2]))))
        return 1;
    return 0;
}
