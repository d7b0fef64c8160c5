/*
 * Tests the picture decoders against fixture files and against bitmaps, icons and PNGs built in
 * memory. PutU16 and PutU32 write little-endian fields for InfoHeader, Bitmap24, IconFile and
 * MenuIconDib, which lay out BMP and icon bytes so a test knows every pixel; Chunk and
 * PngDeclaring build PNGs whose header declares a chosen size. Most fixtures show four coloured
 * quarters, which ExpectQuarters checks at one sample point each. Later tests cut, randomize and
 * corrupt inputs and require either a null image or one within MAX_PICTURE_SIDE and
 * MAX_PICTURE_PIXELS.
 */
#include "Common/PictureDecoder.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

QString FixturePath(const char* name) {
    // TEST_DATA_DIR is a string literal macro, so it joins the literal "/pictures/" at compile
    // time before the fixture name is appended.
    return QStringLiteral(TEST_DATA_DIR "/pictures/") + QLatin1String(name);
}

QByteArray Fixture(const char* name) {
    QFile file(FixturePath(name));
    // EXPECT rather than ASSERT because ASSERT can only return from void functions; an unopened
    // file's readAll yields no bytes, so the calling test then fails on an empty picture instead
    // of aborting here.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Low byte first, as BMP and icon fields are stored; PutU32 writes the low half first, so
// 0x12345678 becomes 78 56 34 12.
void PutU16(QByteArray& out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void PutU32(QByteArray& out, quint32 v) {
    PutU16(out, quint16(v & 0xFFFF));
    PutU16(out, quint16(v >> 16));
}

// A 40-byte DIB header.
QByteArray InfoHeader(qint32 width, qint32 height, int bpp, quint32 compression = 0) {
    QByteArray h;
    // Field sizes: 4+4+4 (size, width, height) + 2+2 (planes, bits per pixel) + 4 (compression) +
    // 5×4 zeros = 40 bytes, matching the size written first.
    PutU32(h, 40);
    PutU32(h, quint32(width));
    PutU32(h, quint32(height));
    PutU16(h, 1);
    PutU16(h, quint16(bpp));
    PutU32(h, compression);
    for (int i = 0; i < 5; ++i)
        PutU32(h, 0);
    return h;
}

// A 24-bit bitmap; `pixel(x, y)` gives each pixel's colour, y counted from the top.
template <typename Pixel> QByteArray Bitmap24(int width, int height, bool topDown, Pixel pixel) {
    QByteArray rows;
    // Each row is padded to a multiple of 4 bytes: width 5 gives 15 bytes of colour, (15+3)/4*4 =
    // 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    for (int r = 0; r < height; ++r) {
        // Bottom-up files store the last picture row first, so for height 3 row r=0 holds y=2;
        // top-down files keep y=r and say so with a negative height below.
        const int y = topDown ? r : height - 1 - r;
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            // Stored blue, green, red, the reverse of QRgb's channel order.
            row.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
        }
        rows += row.leftJustified(stride, '\0');
    }
    QByteArray file = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start right after
    // InfoHeader.
    PutU32(file, quint32(54 + rows.size()));
    PutU32(file, 0);
    PutU32(file, 54);
    return file + InfoHeader(width, topDown ? -height : height, 24) + rows;
}

// An icon file with one picture per entry (its DIB or PNG bytes as they stand).
QByteArray IconFile(const std::vector<std::pair<QSize, QByteArray>>& pictures) {
    QByteArray file;
    PutU16(file, 0);
    PutU16(file, 1);
    PutU16(file, quint16(pictures.size()));
    // Pictures start after the 6-byte header and a 16-byte entry per picture: one picture starts
    // at 22, two at 38.
    quint32 offset = 6 + 16 * quint32(pictures.size());
    for (const auto& [size, data] : pictures) {
        // Only the low byte of each side fits, so a QSize(0, 0) entry declares 0 for both.
        file.append(char(size.width() & 0xFF)).append(char(size.height() & 0xFF));
        file.append('\0').append('\0');
        PutU16(file, 1);
        PutU16(file, 24);
        PutU32(file, quint32(data.size()));
        PutU32(file, offset);
        offset += quint32(data.size());
    }
    for (const auto& picture : pictures)
        file += picture.second;
    return file;
}

// The kind of icon the main window's menus use: 16 by 16, 24 bits, a one-bit mask. The left
// half is a diagonal colour ramp, the right half is masked out.
QByteArray MenuIconDib() {
    // Height 32 is twice the picture height because the colour rows are followed by as many mask
    // rows.
    QByteArray dib = InfoHeader(16, 32, 24);
    for (int r = 0; r < 16; ++r) { // bottom row first
        const int y = 15 - r;
        for (int x = 0; x < 16; ++x)
            dib.append(char(x * 16)).append(char(y * 16)).append(char(200));
    }
    for (int r = 0; r < 16; ++r) {
        // Each mask row is 16 bits padded to 4 bytes; the first byte covers x 0 to 7 with no bits
        // set, the second covers x 8 to 15 with every bit set.
        dib.append(char(0x00)).append(char(0xFF)); // x 8 to 15 masked
        dib.append('\0').append('\0');
    }
    return dib;
}

// A PNG chunk with its CRC.
QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    // PNG chunk lengths are big-endian, unlike the BMP fields above.
    chunk.append(char(data.size() >> 24)).append(char(data.size() >> 16));
    chunk.append(char(data.size() >> 8)).append(char(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    chunk += body;
    chunk.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
    return chunk;
}

QByteArray PngDeclaring(quint32 width, quint32 height) {
    QByteArray ihdr;
    for (const quint32 v : {width, height})
        ihdr.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    // IHDR after the sides: bit depth 8, colour type 2 (RGB), then compression, filter and
    // interlace all 0.
    ihdr.append(char(8)).append(char(2)).append('\0').append('\0').append('\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
           Chunk("IDAT", QByteArray::fromHex("789c030000000001")) + Chunk("IEND", {});
}

// What every fixture shows: red, lime, blue and white (or nothing) in its quarters.
void ExpectQuarters(const QImage& image, bool transparentCorner, int tolerance, const char* name) {
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(32, 32)) << name;
    EXPECT_EQ(image.format(), transparentCorner ? QImage::Format_ARGB32 : QImage::Format_RGB32)
        << name;
    struct Sample {
        int x, y;
        QRgb colour;
    } samples[] = {{5, 5, qRgb(255, 0, 0)},
                   {26, 5, qRgb(0, 255, 0)},
                   {5, 26, qRgb(0, 0, 255)},
                   {26, 26, transparentCorner ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255)}};
    for (const Sample& s : samples) {
        const QRgb got = image.pixel(s.x, s.y);
        // Alpha is checked at every sample; colour only where the expected pixel is opaque, since
        // a fully transparent pixel's colour is not checked.
        EXPECT_EQ(qAlpha(got), qAlpha(s.colour)) << name << " at " << s.x << "," << s.y;
        if (qAlpha(s.colour) == 0)
            continue;
        // Tolerance lets lossy JPEG fixtures pass; the lossless ones use 0.
        EXPECT_NEAR(qRed(got), qRed(s.colour), tolerance) << name << " at " << s.x << "," << s.y;
        EXPECT_NEAR(qGreen(got), qGreen(s.colour), tolerance)
            << name << " at " << s.x << "," << s.y;
        EXPECT_NEAR(qBlue(got), qBlue(s.colour), tolerance) << name << " at " << s.x << "," << s.y;
    }
}

struct QuarterFixture {
    const char* name;
    bool transparentCorner;
    int tolerance;
};

// Each fixture with whether its bottom-right quarter is transparent and how far each channel may
// drift.
const QuarterFixture kQuarterFixtures[] = {
    {"quad.png", false, 0},        {"quad-alpha.png", true, 0},
    {"quad-palette.png", true, 0}, {"quad-interlaced.png", false, 0},
    {"quad.jpg", false, 24},       {"quad-progressive.jpg", false, 24},
    {"quad-cmyk.jpg", false, 40},  {"quad24.bmp", false, 0},
    {"quad4.bmp", false, 0},       {"quad16.bmp", false, 0},
    {"quad32.bmp", true, 0},       {"quad-core.bmp", false, 0},
    {"quad.ico", true, 0},
};

// Every fixture, including grey, bilevel and gradient ones that ExpectQuarters cannot check; used
// by the cut and damage tests.
const char* const kAllFixtures[] = {
    "quad.png",
    "quad-alpha.png",
    "quad-palette.png",
    "quad-interlaced.png",
    "quad-gray16.png",
    "quad.jpg",
    "quad-progressive.jpg",
    "quad-gray.jpg",
    "quad-cmyk.jpg",
    "quad24.bmp",
    "quad4.bmp",
    "quad16.bmp",
    "quad32.bmp",
    "quad-core.bmp",
    "quad1.bmp",
    "quad.ico",
    "grad8.png",
    "grad8.bmp",
    "grad8-rle.bmp",
};

TEST(PictureDecoderTest, DecodesEveryKindOfPicture) {
    for (const QuarterFixture& f : kQuarterFixtures)
        ExpectQuarters(DecodePicture(Fixture(f.name)), f.transparentCorner, f.tolerance, f.name);
}

TEST(PictureDecoderTest, GreyPicturesComeOutGrey) {
    for (const char* name : {"quad-gray16.png", "quad-gray.jpg"}) {
        const QImage image = DecodePicture(Fixture(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << name;
        // qGray weights red 11, green 16, blue 5 out of 32, so pure red gives 87, lime 127 and
        // blue 39, hence the order checked below.
        const int red = qGray(image.pixel(5, 5)), lime = qGray(image.pixel(26, 5));
        const int blue = qGray(image.pixel(5, 26)), white = qGray(image.pixel(26, 26));
        for (const QPoint p : {QPoint(5, 5), QPoint(26, 5), QPoint(5, 26), QPoint(26, 26)}) {
            const QRgb c = image.pixel(p);
            EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << name;
        }
        EXPECT_LT(blue, red) << name;
        EXPECT_LT(red, lime) << name;
        EXPECT_GE(white, 250) << name;
    }
    const QImage bilevel = DecodePicture(Fixture("quad1.bmp"));
    ASSERT_FALSE(bilevel.isNull());
    EXPECT_EQ(bilevel.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(bilevel.pixel(26, 5), qRgb(255, 255, 255));
    EXPECT_EQ(bilevel.pixel(5, 26), qRgb(255, 255, 255));
    EXPECT_EQ(bilevel.pixel(26, 26), qRgb(0, 0, 0));
}

TEST(PictureDecoderTest, BitmapsMatchThePngOfTheSamePicture) {
    const QImage png = DecodePng(Fixture("grad8.png"));
    ASSERT_FALSE(png.isNull());
    // QImage equality compares format as well as pixels, so both bitmap forms must come out in the
    // same format as the PNG.
    EXPECT_EQ(DecodeBmp(Fixture("grad8.bmp")), png);
    EXPECT_EQ(DecodeBmp(Fixture("grad8-rle.bmp")), png);
}

TEST(PictureDecoderTest, BitmapsStoredTopDownOrBottomUp) {
    // Channels stay in range: x up to 4 gives 160, y up to 2 gives 80.
    const auto pixel = [](int x, int y) { return qRgb(x * 40, y * 40, 7); };
    for (const bool topDown : {false, true}) {
        const QImage image = DecodeBmp(Bitmap24(5, 3, topDown, pixel));
        ASSERT_EQ(image.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(image.pixel(x, y), pixel(x, y)) << topDown << " " << x << "," << y;
    }
}

TEST(PictureDecoderTest, MenuIconsOf894BytesWithTheirMask) {
    const QByteArray icon = IconFile({{QSize(16, 16), MenuIconDib()}});
    // 6 (header) + 16 (one entry) + 40 (DIB header) + 768 (16×16×3 colour) + 64 (16 mask rows × 4)
    // = 894.
    ASSERT_EQ(icon.size(), 894);
    const QImage image = DecodeIco(icon);
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (x < 8)
                EXPECT_EQ(image.pixel(x, y), qRgb(200, y * 16, x * 16)) << x << "," << y;
            else
                EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(DecodePicture(icon), image);
}

TEST(PictureDecoderTest, IconFilesGiveTheirLargestPicture) {
    const QByteArray quadIco = Fixture("quad.ico");
    // 22 is where a one-picture icon's data starts, so this takes the fixture's picture bytes as
    // they stand.
    const QByteArray quadDib = quadIco.mid(22);
    const QByteArray icon = IconFile({{QSize(16, 16), MenuIconDib()}, {QSize(32, 32), quadDib}});
    ExpectQuarters(DecodeIco(icon), true, 0, "two pictures");
    const QByteArray withPng =
        IconFile({{QSize(16, 16), MenuIconDib()}, {QSize(0, 0), Fixture("quad-alpha.png")}});
    ExpectQuarters(DecodeIco(withPng), true, 0, "a PNG inside");
}

TEST(PictureDecoderTest, LoadsFromFilesAndResources) {
    ExpectQuarters(LoadPicture(FixturePath("quad.png")), false, 0, "quad.png");
    EXPECT_TRUE(LoadPicture(FixturePath("missing.png")).isNull());
    // A directory and a non-picture file must both give a null image, like a missing path.
    EXPECT_TRUE(LoadPicture(QStringLiteral(TEST_DATA_DIR "/pictures")).isNull());
    EXPECT_TRUE(LoadPicture(FixturePath("make-fixtures.sh")).isNull());
}

// Every shorter piece of every picture: none decodes, none crashes.
TEST(PictureDecoderTest, CutPicturesGiveNoPicture) {
    std::vector<QByteArray> pictures;
    for (const char* name : kAllFixtures)
        pictures.push_back(Fixture(name));
    pictures.push_back(IconFile({{QSize(16, 16), MenuIconDib()}}));
    pictures.push_back(Bitmap24(5, 3, true, [](int, int) { return qRgb(1, 2, 3); }));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QByteArray& whole = pictures[i];
        ASSERT_FALSE(DecodePicture(whole).isNull()) << i;
        // Every prefix, from zero bytes to one short of the whole; ASSERT stops at the first
        // prefix that decodes.
        for (qsizetype length = 0; length < whole.size(); ++length)
            ASSERT_TRUE(DecodePicture(whole.left(length)).isNull())
                << (i < std::size(kAllFixtures) ? kAllFixtures[i] : "built") << " cut at " << length
                << " of " << whole.size();
    }
}

TEST(PictureDecoderTest, GarbageAfterASignatureGivesNoPicture) {
    // Fixed seeds keep the random bytes, and so any failure, the same on every run.
    std::mt19937 random(1234);
    const QByteArray signatures[] = {
        QByteArray("\x89PNG\r\n\x1a\n", 8), "\xFF\xD8\xFF", "BM", QByteArray("\0\0\1\0", 4),
        QByteArray("\0\0\2\0", 4),          QByteArray()};
    for (const QByteArray& signature : signatures) {
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = signature;
            // Between 0 and 2999 random bytes, so a bare signature is also tried.
            const int length = int(random() % 3000);
            for (int i = 0; i < length; ++i)
                bytes.append(char(random()));
            EXPECT_TRUE(DecodePicture(bytes).isNull())
                << signature.toHex().constData() << " " << round;
        }
    }
}

// Damaged pictures may or may not decode, but never crash, hang or leave the limits.
TEST(PictureDecoderTest, DamagedPicturesAreSafeToDecode) {
    std::mt19937 random(99);
    for (const char* name : kAllFixtures) {
        const QByteArray whole = Fixture(name);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes = whole;
            const int changes = 1 + int(random() % 8);
            for (int c = 0; c < changes; ++c)
                bytes[qsizetype(random() % quint32(bytes.size()))] = char(random());
            const QImage image = DecodePicture(bytes);
            if (!image.isNull()) {
                EXPECT_LE(image.width(), MAX_PICTURE_SIDE) << name;
                // The product is taken in 64 bits so a large width times height cannot overflow
                // int.
                EXPECT_LE(qint64(image.width()) * image.height(), MAX_PICTURE_PIXELS) << name;
            }
        }
    }
}

TEST(PictureDecoderTest, HugeDeclaredSizesAreRefused) {
    EXPECT_TRUE(DecodePng(PngDeclaring(100000, 100000)).isNull());
    EXPECT_TRUE(DecodePng(PngDeclaring(16000, 16000)).isNull()) << "over the pixel budget";
    EXPECT_TRUE(DecodePng(PngDeclaring(4000, 4000)).isNull()) << "no data for it";

    QByteArray jpeg = Fixture("quad.jpg");
    // The first FF C0 marks a baseline frame header; it cannot be at 0, where the file begins with
    // FF D8.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    for (const quint16 side : {quint16(65535), quint16(10000), quint16(4000)}) {
        QByteArray big = jpeg;
        // After the two marker bytes come a 2-byte length and a 1-byte precision, so height is at
        // +5 and width at +7.
        qToBigEndian(side, big.data() + sof + 5);
        qToBigEndian(side, big.data() + sof + 7);
        EXPECT_TRUE(DecodeJpeg(big).isNull()) << side;
    }

    const QByteArray bmp = Fixture("quad24.bmp");
    for (const qint32 side : {1000000, 16000, 4000, -4000}) {
        QByteArray big = bmp;
        // Offset 18 is 14 bytes of file header plus 4 into the info header, the width; 22 is the
        // height, and -4000 declares a top-down picture of 4000 rows.
        qToLittleEndian(side, big.data() + 18);
        qToLittleEndian(side, big.data() + 22);
        EXPECT_TRUE(DecodeBmp(big).isNull()) << side;
    }

    QByteArray icon = IconFile({{QSize(16, 16), MenuIconDib()}});
    // The first picture's DIB starts at 22, so +4 and +8 are its width and height; height 32768 is
    // twice 16384, counting the mask rows.
    qToLittleEndian(qint32(16384), icon.data() + 22 + 4);
    qToLittleEndian(qint32(32768), icon.data() + 22 + 8);
    EXPECT_TRUE(DecodeIco(icon).isNull());
}

TEST(PictureDecoderTest, UnknownPicturesGiveNoPicture) {
    EXPECT_TRUE(DecodePicture(QByteArray()).isNull());
    EXPECT_TRUE(DecodePicture("GIF89a").isNull());
    // Each format's own decoder must refuse the bytes of another format.
    EXPECT_TRUE(DecodePng(Fixture("quad.jpg")).isNull());
    EXPECT_TRUE(DecodeJpeg(Fixture("quad.png")).isNull());
    EXPECT_TRUE(DecodeBmp(Fixture("quad.ico")).isNull());
    EXPECT_TRUE(DecodeIco(Fixture("quad24.bmp")).isNull());
}

} // namespace
