#include "skin/JpegPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "base/AppError.h"
#include "base/WholeFile.h"

namespace {

// A skin picture is window sized; anything above 64 M pixels is refused
// (a JPEG header may claim up to 65500 by 65500).
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;
// The largest file such a picture needs: 32 bits a pixel uncompressed, with
// room for a bitmap's header and palette.
constexpr qint64 kPictureFileLimit = qint64(kMaxPixels) * 4 + 1024 * 1024;

}  // namespace

QByteArray ReadSkinFile(const QString& path) {
    WholeFile file = ReadWholeFile(path, kPictureFileLimit);
    if (!file.ok()) throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.reason));
    return std::move(file.bytes);
}

namespace {

// libjpeg's default error exit ends the process; ours jumps back into
// DecodeJpeg, which turns the message code into an AppError.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf back;
};

void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->back, 1);
}

// Warnings (a truncated file, for one) are not shown: the picture decodes as
// far as it goes.
void OutputMessage(j_common_ptr) {}

AppError JpegError(int code) { return AppError(QStringLiteral("JPEG error #%1").arg(code)); }

// Adobe CMYK pictures are stored inverted; plain RGB from them is good enough
// for a skin face.
void CmykRowToRgb32(const JSAMPLE* in, QRgb* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        const int k = in[3];
        out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
    }
}

void RgbRowToRgb32(const JSAMPLE* in, QRgb* out, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
}

// All state that changes after setjmp lives behind a pointer, so its values
// are well defined after a jump back; nothing with a destructor is created
// between setjmp and a jump.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    bool created = false;
    QImage image;
    std::vector<JSAMPLE> row;
    int code = 0;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

void Decode(Decoder* d, const QByteArray* data) {
    d->cinfo.err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = ErrorExit;
    d->err.pub.output_message = OutputMessage;
    if (setjmp(d->err.back)) {
        d->code = d->err.pub.msg_code;
        return;
    }
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    jpeg_mem_src(&d->cinfo, reinterpret_cast<const unsigned char*>(data->constData()),
                 static_cast<unsigned long>(data->size()));
    jpeg_read_header(&d->cinfo, TRUE);
    const bool cmyk = d->cinfo.jpeg_color_space == JCS_CMYK || d->cinfo.jpeg_color_space == JCS_YCCK;
    bool direct = false;
    if (cmyk) {
        d->cinfo.out_color_space = JCS_CMYK;
    } else {
#ifdef JCS_EXTENSIONS
        // Straight into Qt's 32-bit layout (B, G, R, X in memory on little-endian).
        d->cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        direct = true;
#else
        d->cinfo.out_color_space = JCS_RGB;
#endif
    }
    jpeg_start_decompress(&d->cinfo);
    const JDIMENSION width = d->cinfo.output_width;
    const JDIMENSION height = d->cinfo.output_height;
    // Refused before anything that size is allocated.
    if (std::uint64_t(width) * height > kMaxPixels) {
        d->code = JERR_OUT_OF_MEMORY;
        return;
    }
    d->image = QImage(int(width), int(height), QImage::Format_RGB32);
    if (d->image.isNull()) {
        d->code = JERR_OUT_OF_MEMORY;
        return;
    }
    if (!direct) d->row.resize(size_t(width) * size_t(d->cinfo.output_components));
    while (d->cinfo.output_scanline < height) {
        auto* line = reinterpret_cast<QRgb*>(d->image.scanLine(int(d->cinfo.output_scanline)));
        JSAMPROW target = direct ? reinterpret_cast<JSAMPROW>(line) : d->row.data();
        jpeg_read_scanlines(&d->cinfo, &target, 1);
        if (direct) continue;
        if (cmyk)
            CmykRowToRgb32(d->row.data(), line, width);
        else
            RgbRowToRgb32(d->row.data(), line, width);
    }
    jpeg_finish_decompress(&d->cinfo);
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    Decoder d;
    Decode(&d, &data);
    if (d.code != 0) throw JpegError(d.code);
    return std::move(d.image);
}

QImage LoadSkinPicture(const QString& path) { return DecodeJpeg(ReadSkinFile(path)); }

QImage DecodeSkinBitmap(const QByteArray& data) {
    const AppError invalid(QStringLiteral("Bitmap image is not valid"));
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "BMP");
    // Only Qt's own bitmap reader: otherwise every image plugin (SVG, GIF,
    // ICO, JPEG) is loaded to be asked first, which is most of a skin's
    // load at start.
    reader.setAutoDetectImageFormat(false);
    // The header's size is checked before anything is decoded: a run-length
    // coded bitmap of a few bytes may claim any size.
    const QSize size = reader.size();
    if (!size.isValid() || std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxPixels)
        throw invalid;
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw invalid;
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadSkinBitmap(const QString& path) { return DecodeSkinBitmap(ReadSkinFile(path)); }
