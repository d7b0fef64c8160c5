/*
 * Decodes PNG, JPEG, BMP and ICO data into a QImage with libpng, libjpeg and its own DIB reader,
 * and gives back a null image on any failure. DecodePicture picks the decoder from the leading
 * signature bytes, and LoadPicture feeds it a file of at most MAX_PICTURE_FILE_BYTES. Each decoder
 * checks the picture's size with SizeAllowed before taking pixel memory. PNG and JPEG run inside
 * setjmp frames (RunPng, RunJpeg), with their state in job records owned by the caller. BMP and
 * ICO share ReadDib and DecodeDib, which read only through Bytes range checks. An ICO picks its
 * largest entry, which may itself be a PNG.
 */
#include "PictureDecoder.h"

#include <QFile>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// Takes qint64 so that width * height cannot overflow for 32-bit sides. A zero or negative side is
// refused.
bool SizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= MAX_PICTURE_SIDE && height <= MAX_PICTURE_SIDE &&
           width * height <= MAX_PICTURE_PIXELS;
}

// libpng's opaque pictures become RGB32, the others ARGB32.
QImage Finished(const QImage& image) {
    // A null image is passed through as it is.
    if (image.isNull())
        return image;
    // RunPng fills byte-ordered RGBA8888 or RGBX8888, and this turns it into the same ARGB32 or
    // RGB32 formats the other decoders give.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// The literal holds a terminating zero as a ninth byte; callers compare only the first eight.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// ---- PNG -----------------------------------------------------------------------------------
//
// libpng reports errors by longjmp back into RunPng. No object with a destructor may be alive
// in the frames it jumps over, so RunPng keeps everything that lives across libpng calls in
// PngJob, which belongs to the caller, and the read callback keeps nothing at all.

struct PngJob {
    const png_byte* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    png_infop info = nullptr;
    QImage image;
    std::vector<png_bytep> rows;
};

// Compares length with the bytes that remain, by subtraction, so position + length cannot
// overflow. On a shortfall png_error ends in PngError's longjmp, so the memcpy never runs past the
// data.
void PngRead(png_structp png, png_bytep out, size_t length) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > job->size - job->position)
        png_error(png, "cut short");
    std::memcpy(out, job->data + job->position, length);
    job->position += length;
}

// Never returns: png_longjmp goes back to the setjmp in RunPng, which then returns false. Warnings
// are dropped.
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

bool RunPng(png_structp png, PngJob* job) {
    // A nonzero return means an error jumped back. job->info is left for DecodePng to free either
    // way.
    if (setjmp(png_jmpbuf(png)))
        return false;
    job->info = png_create_info_struct(png);
    if (!job->info)
        return false;
    png_set_read_fn(png, job, PngRead);
    // libpng then refuses larger sides itself while reading the header, and chunk memory is capped
    // at 8 << 20 = 8388608 bytes.
    png_set_user_limits(png, MAX_PICTURE_SIDE, MAX_PICTURE_SIDE);
    png_set_chunk_malloc_max(png, 8 << 20);
    png_read_info(png, job->info);
    const png_uint_32 width = png_get_image_width(png, job->info);
    const png_uint_32 height = png_get_image_height(png, job->info);
    if (!SizeAllowed(width, height))
        return false;
    // Decided before any transform: an alpha colour type or a tRNS chunk, which png_set_expand
    // turns into an alpha channel.
    const bool alpha = (png_get_color_type(png, job->info) & PNG_COLOR_MASK_ALPHA) ||
                       png_get_valid(png, job->info, PNG_INFO_tRNS);
    // Everything becomes 8-bit R, G, B, A (or X) in memory order.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Opaque pictures get a 0xFF byte after each pixel, so every pixel takes 4 bytes, as in
    // RGBX8888.
    if (!alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Makes png_read_image run every interlace pass into whole rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, job->info);
    // The transformed rows must be exactly 4 bytes a pixel (width 100 gives 400); any other layout
    // would overrun the scan lines.
    if (png_get_rowbytes(png, job->info) != size_t(width) * 4)
        return false;
    job->image = QImage(static_cast<int>(width), static_cast<int>(height),
                        alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    if (job->image.isNull())
        return false;
    // The row pointers point into the image's own scan lines, so libpng writes in place. They live
    // in the job so that nothing with a destructor sits in this frame.
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job->rows[y] = job->image.scanLine(static_cast<int>(y));
    png_read_image(png, job->rows.data());
    // Reads the rest of the stream, so a file cut after the pixels still raises an error here.
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----------------------------------------------------------------------------------
//
// The same rule as for PNG: libjpeg's error_exit jumps back into RunJpeg, which holds no
// object with a destructor; JpegJob belongs to the caller.

// A progressive file with very many scans makes the decoder go over the whole picture again
// for each; real files have about ten.
constexpr int kMaxJpegScans = 100;

// cinfo->err points at manager, and because manager comes first that pointer can be cast to the
// whole record. damaged is set by JpegMessage.
struct JpegErrors {
    jpeg_error_mgr manager; // first, so that cinfo->err leads back to the whole record
    std::jmp_buf jump;
    bool damaged;
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    QImage image;
    std::vector<JSAMPLE> row;
};

// Replaces libjpeg's error_exit, which would end the process, with a jump back into RunJpeg.
[[noreturn]] void JpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

// libjpeg decodes a file that ends early or holds broken data with warnings only, filling the
// rest grey; such a picture is not taken.
void JpegMessage(j_common_ptr cinfo, int level) {
    // Only negative levels are warnings; trace messages (level 0 and up) are ignored.
    if (level >= 0)
        return;
    switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        reinterpret_cast<JpegErrors*>(cinfo->err)->damaged = true;
        break;
    default:
        break;
    }
}

// Called by libjpeg as it decodes. Passing kMaxJpegScans input scans is turned into an error.
void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
        JpegError(cinfo);
}

// Returns false on any failure. DecodeJpeg destroys the decompressor afterwards in every case.
bool RunJpeg(JpegJob* job, const unsigned char* data, unsigned long size) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    if (setjmp(job->errors.jump))
        return false;
    jpeg_create_decompress(cinfo);
    // Caps libjpeg's working memory at 256 << 20 bytes (256 MiB).
    cinfo->mem->max_memory_to_use = 256L << 20;
    cinfo->progress = &job->progress;
    jpeg_mem_src(cinfo, data, size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // Checked before jpeg_start_decompress takes any buffer memory.
    if (!SizeAllowed(cinfo->image_width, cinfo->image_height))
        return false;
    // CMYK and YCCK files are read as four-component CMYK. Everything else is asked for as RGB, so
    // libjpeg converts grayscale too.
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const int components = cmyk ? 4 : 3;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(cinfo);
    // The output side and component count are checked again, because the row buffer and pixel loop
    // rely on them.
    if (cinfo->output_components != components ||
        !SizeAllowed(cinfo->output_width, cinfo->output_height))
        return false;
    job->image = QImage(static_cast<int>(cinfo->output_width),
                        static_cast<int>(cinfo->output_height), QImage::Format_RGB32);
    if (job->image.isNull())
        return false;
    // One row of samples at a time: width × 3 or × 4.
    job->row.resize(size_t(cinfo->output_width) * components);
    // Adobe writes CMYK inverted.
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW row = job->row.data();
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            return false;
        auto* out = reinterpret_cast<QRgb*>(job->image.scanLine(y));
        const JSAMPLE* in = job->row.data();
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x, in += components) {
            if (!cmyk) {
                out[x] = qRgb(in[0], in[1], in[2]);
                continue;
            }
            int c = in[0], m = in[1], yellow = in[2], k = in[3];
            // Files without the Adobe marker hold plain CMYK and are flipped here, so that 255
            // means no ink in every case. Then R = c × k / 255; for example, stored c 0, m 255, y
            // 255, k 255 gives qRgb(0, 255, 255).
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yellow = 255 - yellow;
                k = 255 - k;
            }
            out[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
    jpeg_finish_decompress(cinfo);
    // The picture is refused when JpegMessage saw damage during decoding.
    return !job->errors.damaged;
}

// ---- BMP and ICO ---------------------------------------------------------------------------

// Little-endian reads that never leave the data.
class Bytes {
public:
    Bytes(const uchar* data, size_t size) : data_(data), size_(size) {}
    explicit Bytes(const QByteArray& bytes)
        : Bytes(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())) {}

    size_t size() const { return size_; }
    const uchar* at(size_t offset) const { return data_ + offset; }
    // Checks offset against the size first, so size_ - offset cannot wrap. For size 10, offset 8,
    // length 3 it fails. U8 to S32 and Slice do no checking, so callers call Has first.
    bool Has(size_t offset, quint64 length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    quint8 U8(size_t offset) const { return data_[offset]; }
    quint16 U16(size_t offset) const { return qFromLittleEndian<quint16>(data_ + offset); }
    qint16 S16(size_t offset) const { return qFromLittleEndian<qint16>(data_ + offset); }
    quint32 U32(size_t offset) const { return qFromLittleEndian<quint32>(data_ + offset); }
    qint32 S32(size_t offset) const { return qFromLittleEndian<qint32>(data_ + offset); }
    Bytes Slice(size_t offset, size_t length) const { return {data_ + offset, length}; }

private:
    const uchar* data_;
    size_t size_;
};

// Values of the DIB header's compression field that are handled here.
enum Compression : quint32 {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_ALPHABITFIELDS = 6,
};

// One colour channel of a 16- or 32-bit pixel, given by its bit mask.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    // For example, mask 0x7C00 gives a shift of 10 and a max of 31.
    explicit Channel(quint32 m = 0) : mask(m) {
        if (mask) {
            shift = qCountTrailingZeroBits(mask);
            max = mask >> shift;
        }
    }
    int Of(quint32 pixel, int absent) const {
        if (!mask)
            return absent;
        // Scales the channel to 0–255 with rounding. With mask 0x7C00 and a raw value of 16, (16 ×
        // 255 + 15) / 31 = 132. With no mask it returns `absent`.
        return static_cast<int>((quint64((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

struct Dib {
    qint64 width = 0;
    qint64 height = 0; // of the colour picture; an icon's header counts its mask too
    bool topDown = false;
    int bpp = 0;
    quint32 compression = BI_RGB;
    quint32 masks[4] = {}; // red, green, blue, alpha
    std::vector<QRgb> palette;
    size_t end = 0; // first byte after header, masks and palette
};

// Reads a DIB header (core or info, any version) with its masks and palette at `offset`.
bool ReadDib(const Bytes& b, size_t offset, bool icon, Dib& dib) {
    // Refuses a header shorter than 12 bytes or one that runs past the data.
    if (!b.Has(offset, 4))
        return false;
    const quint32 headerSize = b.U32(offset);
    if (headerSize < 12 || !b.Has(offset, headerSize))
        return false;
    quint32 colours = 0;
    size_t entrySize = 4;
    // The 12-byte core header has 16-bit sides and 3-byte palette entries. Every other header has
    // 4-byte entries.
    if (headerSize == 12) {
        dib.width = b.U16(offset + 4);
        dib.height = b.S16(offset + 6);
        dib.bpp = b.U16(offset + 10);
        entrySize = 3;
    } else if (headerSize >= 40) {
        dib.width = b.S32(offset + 4);
        dib.height = b.S32(offset + 8);
        dib.bpp = b.U16(offset + 14);
        dib.compression = b.U32(offset + 16);
        colours = b.U32(offset + 32);
        // Masks are read only as far as the header reaches: a 52-byte header yields three, a
        // 56-byte one four.
        for (int i = 0; i < 4 && 40 + 4 * (i + 1) <= qint64(headerSize); ++i)
            dib.masks[i] = b.U32(offset + 40 + 4 * size_t(i));
    } else {
        return false;
    }
    // A negative height marks rows stored top-down.
    if (dib.height < 0) {
        dib.topDown = true;
        dib.height = -dib.height;
    }
    // An icon's header height counts the AND mask too, so 64 becomes 32.
    if (icon)
        dib.height /= 2;
    if (!SizeAllowed(dib.width, dib.height))
        return false;

    size_t at = offset + headerSize;
    switch (dib.compression) {
    case BI_RGB:
        if (dib.bpp != 1 && dib.bpp != 4 && dib.bpp != 8 && dib.bpp != 16 && dib.bpp != 24 &&
            dib.bpp != 32)
            return false;
        if (dib.bpp == 16) {
            // 16-bit BI_RGB pixels are 5-5-5.
            dib.masks[0] = 0x7C00, dib.masks[1] = 0x03E0, dib.masks[2] = 0x001F, dib.masks[3] = 0;
        } else if (dib.bpp == 32) {
            dib.masks[0] = 0xFF0000, dib.masks[1] = 0xFF00, dib.masks[2] = 0xFF;
            dib.masks[3] = icon ? 0xFF000000 : 0; // a bitmap's fourth byte is padding
        }
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length coding is taken only for bitmaps, and only with 8 bits for RLE8 or 4 for
        // RLE4.
        if (icon || dib.bpp != (dib.compression == BI_RLE8 ? 8 : 4))
            return false;
        break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if (dib.bpp != 16 && dib.bpp != 32)
            return false;
        // With a 40-byte header the masks follow it; longer headers carried them and were read
        // above.
        if (headerSize == 40) {
            const int count = dib.compression == BI_ALPHABITFIELDS ? 4 : 3;
            if (!b.Has(at, 4 * count))
                return false;
            for (int i = 0; i < count; ++i)
                dib.masks[i] = b.U32(at + 4 * size_t(i));
            at += 4 * size_t(count);
        }
        break;
    default:
        return false;
    }

    // Up to 8 bits a pixel, a colour count of 0 means all 1 << bpp entries, and more than 256
    // entries are refused.
    if (dib.bpp <= 8) {
        const quint32 maxColours = 1u << dib.bpp;
        if (colours == 0)
            colours = maxColours;
        if (colours > 256)
            return false;
    }
    // The count is multiplied in 64 bits, so a huge count cannot overflow the check.
    if (!b.Has(at, quint64(colours) * entrySize))
        return false;
    dib.palette.reserve(colours);
    for (quint32 i = 0; i < colours; ++i, at += entrySize)
        dib.palette.push_back(qRgb(b.U8(at + 2), b.U8(at + 1), b.U8(at)));
    dib.end = at;
    return true;
}

// Rows are padded to 4 bytes: width 10 at 24 bits is 240 bits, (240 + 31) / 32 × 4 = 32 bytes.
quint64 RowBytes(qint64 width, int bpp) { return (quint64(width) * bpp + 31) / 32 * 4; }

QRgb PaletteColour(const Dib& dib, unsigned index) {
    // An index beyond the palette reads as black.
    return index < dib.palette.size() ? dib.palette[index] : qRgb(0, 0, 0);
}

int ImageRow(const Dib& dib, qint64 fileRow) {
    // Bottom-up files store the last image row first.
    return static_cast<int>(dib.topDown ? fileRow : dib.height - 1 - fileRow);
}

// Uncompressed pixels at `offset` into `image` (ARGB32); the caller made sure they are all
// there.
void ReadPixels(const Bytes& b, size_t offset, const Dib& dib, QImage& image) {
    const quint64 stride = RowBytes(dib.width, dib.bpp);
    const Channel red(dib.masks[0]), green(dib.masks[1]), blue(dib.masks[2]), alpha(dib.masks[3]);
    for (qint64 row = 0; row < dib.height; ++row) {
        const uchar* in = b.at(offset + size_t(stride * quint64(row)));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(ImageRow(dib, row)));
        for (qint64 x = 0; x < dib.width; ++x) {
            switch (dib.bpp) {
            case 1:
                // One-bit pixels take the most significant bit first; four-bit pixels below take
                // the high nibble first.
                out[x] = PaletteColour(dib, (in[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                out[x] = PaletteColour(dib, (in[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
                break;
            case 8:
                out[x] = PaletteColour(dib, in[x]);
                break;
            case 24:
                // 24-bit pixels are stored blue, green, red.
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
                break;
            case 16:
            case 32: {
                const quint32 pixel = dib.bpp == 16 ? qFromLittleEndian<quint16>(in + 2 * x)
                                                    : qFromLittleEndian<quint32>(in + 4 * x);
                out[x] = qRgba(red.Of(pixel, 0), green.Of(pixel, 0), blue.Of(pixel, 0),
                               alpha.Of(pixel, 255));
                break;
            }
            }
        }
    }
}

// A run-length coded picture (RLE8 or RLE4) from `offset` to the end of the data. A stream
// that ends before its end-of-picture mark is cut short and refused.
bool ReadRunLengthPixels(const Bytes& b, size_t offset, const Dib& dib, QImage& image) {
    const bool four = dib.compression == BI_RLE4;
    // Indices are gathered first, zero-filled, so pixels the stream skips get palette entry 0. A
    // refused stream never touches the image.
    std::vector<uchar> indices(size_t(dib.width * dib.height), 0);
    qint64 x = 0, row = 0;
    auto put = [&](unsigned index) {
        // Pixels past the row end or below the last row are dropped, but x still advances.
        if (x < dib.width && row < dib.height)
            indices[size_t(row * dib.width + x)] = uchar(index);
        ++x;
    };
    size_t at = offset;
    bool ended = false;
    while (!ended) {
        if (!b.Has(at, 2))
            return false;
        const unsigned count = b.U8(at), value = b.U8(at + 1);
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        switch (value) {
        // Escape codes: 0 ends the line, 1 ends the picture, 2 moves by the two bytes that follow.
        case 0:
            x = 0, ++row;
            break;
        case 1:
            ended = true;
            break;
        case 2:
            if (!b.Has(at, 2))
                return false;
            x += b.U8(at), row += b.U8(at + 1);
            at += 2;
            break;
        default: {
            // An absolute run of `value` pixels, padded to an even byte count: RLE4 with value 5
            // reads 3 bytes and skips 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (!b.Has(at, bytes))
                return false;
            for (unsigned i = 0; i < value; ++i)
                put(four ? (b.U8(at + i / 2) >> (i % 2 ? 0 : 4)) & 0xF : b.U8(at + i));
            at += bytes + bytes % 2;
        }
        }
    }
    for (qint64 r = 0; r < dib.height; ++r) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(ImageRow(dib, r)));
        for (qint64 c = 0; c < dib.width; ++c)
            out[c] = PaletteColour(dib, indices[size_t(r * dib.width + c)]);
    }
    return true;
}

bool AnyAlpha(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return true;
    }
    return false;
}

void MakeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
}

// The colour picture of a DIB whose pixels start at `pixels`: ARGB32 for an icon or a picture
// with alpha, RGB32 otherwise. An icon's colour picture is followed by its one-bit mask, whose
// set pixels are transparent, unless a 32-bit picture carries alpha. (Icons are never
// run-length coded.)
QImage DecodeDib(const Bytes& b, const Dib& dib, size_t pixels, bool icon) {
    const bool rle = dib.compression == BI_RLE8 || dib.compression == BI_RLE4;
    // Everything an uncompressed picture needs must be there before any pixel memory is
    // taken: a cut file declaring a large picture costs nothing.
    const quint64 colourBytes = RowBytes(dib.width, dib.bpp) * quint64(dib.height);
    // An icon also needs its one-bit AND mask after the colour rows.
    const quint64 maskBytes = icon ? RowBytes(dib.width, 1) * quint64(dib.height) : 0;
    if (!rle && !b.Has(pixels, colourBytes + maskBytes))
        return QImage();
    QImage image(static_cast<int>(dib.width), static_cast<int>(dib.height), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    if (rle) {
        if (!ReadRunLengthPixels(b, pixels, dib, image))
            return QImage();
    } else {
        ReadPixels(b, pixels, dib, image);
    }
    // A fourth byte or alpha mask that is zero everywhere means "no alpha", not "invisible".
    const bool alpha = dib.masks[3] != 0 && AnyAlpha(image);
    if (!alpha)
        MakeOpaque(image);
    // The mask is applied only when the pixels carry no alpha of their own; a set bit makes the
    // pixel fully transparent.
    if (icon && !alpha) {
        const size_t maskAt = pixels + size_t(colourBytes);
        const quint64 stride = RowBytes(dib.width, 1);
        for (qint64 row = 0; row < dib.height; ++row) {
            const uchar* in = b.at(maskAt + size_t(stride * quint64(row)));
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(ImageRow(dib, row)));
            for (qint64 x = 0; x < dib.width; ++x)
                if ((in[x / 8] >> (7 - x % 8)) & 1)
                    out[x] = qRgba(0, 0, 0, 0);
        }
    }
    // Icons and pictures with alpha stay ARGB32; the rest become RGB32.
    return alpha || icon ? image : image.convertToFormat(QImage::Format_RGB32);
}

bool StartsWith(const QByteArray& bytes, const char* prefix, qsizetype length) {
    return bytes.size() >= length && std::memcmp(bytes.constData(), prefix, size_t(length)) == 0;
}

} // namespace

QImage DecodePng(const QByteArray& bytes) {
    if (!StartsWith(bytes, kPngSignature, 8))
        return QImage();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return QImage();
    PngJob job;
    job.data = reinterpret_cast<const png_byte*>(bytes.constData());
    job.size = size_t(bytes.size());
    const bool ok = RunPng(png, &job);
    // The info struct is freed only if RunPng created it.
    png_destroy_read_struct(&png, job.info ? &job.info : nullptr, nullptr);
    return ok ? Finished(job.image) : QImage();
}

QImage DecodeJpeg(const QByteArray& bytes) {
    if (!StartsWith(bytes, "\xFF\xD8\xFF", 3))
        return QImage();
    auto job = std::make_unique<JpegJob>();
    std::memset(&job->cinfo, 0, sizeof job->cinfo);
    // libjpeg's standard error manager, with its exit and message handlers replaced: errors jump
    // back, and warnings record damage.
    job->cinfo.err = jpeg_std_error(&job->errors.manager);
    job->errors.manager.error_exit = JpegError;
    job->errors.manager.emit_message = JpegMessage;
    job->errors.damaged = false;
    // Attached to cinfo inside RunJpeg.
    job->progress.progress_monitor = JpegProgress;
    const bool ok = RunJpeg(job.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<unsigned long>(bytes.size()));
    jpeg_destroy_decompress(&job->cinfo);
    return ok ? job->image : QImage();
}

QImage DecodeBmp(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (!StartsWith(bytes, "BM", 2) || !b.Has(0, 14))
        return QImage();
    Dib dib;
    if (!ReadDib(b, 14, false, dib))
        return QImage();
    // The file header's pixel offset must lie past the 14-byte file header and inside the data.
    const quint32 pixels = b.U32(10);
    if (pixels < 14 || pixels >= b.size())
        return QImage();
    return DecodeDib(b, dib, pixels, false);
}

QImage DecodeIco(const QByteArray& bytes) {
    const Bytes b(bytes);
    // Reserved word 0, then type 1 (icon) or 2 (cursor), then a directory of 16-byte entries.
    if (!b.Has(0, 6) || b.U16(0) != 0 || (b.U16(2) != 1 && b.U16(2) != 2))
        return QImage();
    const unsigned count = b.U16(4);
    if (count == 0 || !b.Has(6, quint64(count) * 16))
        return QImage();
    size_t best = 0;
    quint64 bestRank = 0;
    for (unsigned i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * size_t(i);
        // A stored side of 0 means 256.
        const quint64 width = b.U8(entry) ? b.U8(entry) : 256;
        const quint64 height = b.U8(entry + 1) ? b.U8(entry + 1) : 256;
        // Area in the high bits and bit count (bytes 6–7) in the low 16, so the largest entry wins
        // and ties go to the deeper one. A 256 × 256 entry at 32 bits ranks 65536 << 16 | 32. Each
        // rank is above 0, so the first entry always replaces the starting `best`.
        const quint64 rank = (width * height) << 16 | b.U16(entry + 6);
        if (rank > bestRank)
            bestRank = rank, best = entry;
    }
    const quint32 length = b.U32(best + 8);
    const quint32 offset = b.U32(best + 12);
    if (offset >= b.size())
        return QImage();
    // The entry's length is clamped to the bytes that remain.
    const Bytes picture = b.Slice(offset, std::min<size_t>(length, b.size() - offset));
    // An entry that starts with the PNG signature is decoded as a PNG of its own.
    if (picture.Has(0, 8) && std::memcmp(picture.at(0), kPngSignature, 8) == 0)
        return DecodePng(
            QByteArray(reinterpret_cast<const char*>(picture.at(0)), qsizetype(picture.size())));
    Dib dib;
    if (!ReadDib(picture, 0, true, dib))
        return QImage();
    // An icon's pixels start right after its header and palette.
    return DecodeDib(picture, dib, dib.end, true);
}

QImage DecodePicture(const QByteArray& bytes) {
    if (StartsWith(bytes, kPngSignature, 8))
        return DecodePng(bytes);
    if (StartsWith(bytes, "\xFF\xD8\xFF", 3))
        return DecodeJpeg(bytes);
    if (StartsWith(bytes, "BM", 2))
        return DecodeBmp(bytes);
    // The ICO and CUR signatures: reserved zero, then type 1 or 2.
    if (StartsWith(bytes, "\0\0\1\0", 4) || StartsWith(bytes, "\0\0\2\0", 4))
        return DecodeIco(bytes);
    return QImage();
}

QImage LoadPicture(const QString& path) {
    QFile file(path);
    // Larger files are refused, and the read is capped at the same limit.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MAX_PICTURE_FILE_BYTES)
        return QImage();
    return DecodePicture(file.read(MAX_PICTURE_FILE_BYTES));
}
