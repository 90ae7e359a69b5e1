#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include "base/AppError.h"
#include "skin/JpegPicture.h"

namespace {

// A picture with four flat quadrants, so colours survive JPEG closely.
QImage Quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    const QRgb colours[4] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(230, 230, 230)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, colours[(y >= h / 2) * 2 + (x >= w / 2)]);
    return img;
}

QByteArray Encode(const QImage& img, bool progressive = false, int quality = 95) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(img));
    return bytes;
}

bool Close(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
           std::abs(qBlue(a) - qBlue(b)) < 12;
}

// A CMYK JPEG as print software writes it (inverted values, Adobe marker),
// every pixel the same four values.
QByteArray CmykJpeg(int w, int h, const unsigned char cmyk[4]) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x) std::copy(cmyk, cmyk + 4, row.begin() + x * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

QString ErrorOf(const QByteArray& data) {
    try {
        DecodeJpeg(data);
        return QString();
    } catch (const AppError& e) {
        return e.text();
    }
}

}  // namespace

TEST(JpegPicture, DecodesEveryCommonKindAtFullSize) {
    const QImage source = Quadrants(37, 23);  // sizes that are no multiple of the 8-pixel blocks
    const QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* name;
        QByteArray data;
        const QImage& expected;
    } cases[] = {
        {"baseline", Encode(source), source},
        {"progressive", Encode(source, true), source},
        {"grey", Encode(grey), grey},
        {"low quality", Encode(source, false, 20), source},
    };
    for (const auto& c : cases) {
        const QImage img = DecodeJpeg(c.data);
        ASSERT_EQ(img.size(), source.size()) << c.name;
        EXPECT_EQ(img.format(), QImage::Format_RGB32) << c.name;
        for (const QPoint p : {QPoint(4, 4), QPoint(32, 4), QPoint(4, 19), QPoint(32, 19)}) {
            const QRgb expected = c.expected.pixel(p);
            if (c.name != std::string("low quality")) {
                EXPECT_TRUE(Close(img.pixel(p), expected)) << c.name << " at " << p.x() << "," << p.y();
            }
        }
    }
}

TEST(JpegPicture, CmykPicturesShowTheirColours) {
    struct Case {
        unsigned char stored[4];  // inverted: 255 is no ink
        QRgb expected;
    } cases[] = {
        {{255, 0, 0, 255}, qRgb(255, 0, 0)},          // magenta and yellow ink: red
        {{255, 255, 255, 255}, qRgb(255, 255, 255)},  // no ink
        {{255, 255, 255, 0}, qRgb(0, 0, 0)},          // black ink
        {{0, 255, 0, 255}, qRgb(0, 255, 0)},          // cyan and yellow: green
    };
    for (const auto& c : cases) {
        const QImage img = DecodeJpeg(CmykJpeg(16, 8, c.stored));
        ASSERT_EQ(img.size(), QSize(16, 8));
        EXPECT_TRUE(Close(img.pixel(5, 3), c.expected))
            << qRed(img.pixel(5, 3)) << "," << qGreen(img.pixel(5, 3)) << "," << qBlue(img.pixel(5, 3));
    }
}

TEST(JpegPicture, BadDataIsAnErrorNeverAnEnd) {
    const QByteArray good = Encode(Quadrants(64, 48));
    QByteArray noFrame = good;
    // Overwrite the frame header's marker (SOF0, FF C0) so no picture size is ever read.
    const qsizetype sof = noFrame.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    noFrame[sof + 1] = char(0xFE);  // a comment marker instead
    QByteArray zeroWidth = good;
    zeroWidth[sof + 7] = 0;  // width, high byte
    zeroWidth[sof + 8] = 0;  // width, low byte
    QByteArray scrambled = good;
    for (qsizetype i = good.size() / 2; i < good.size() - 2; i += 7) scrambled[i] = char(scrambled[i] ^ 0x5A);

    struct Case {
        const char* name;
        QByteArray data;
        bool mayDecode;  // libjpeg recovers from some damage with warnings
    } cases[] = {
        {"empty", QByteArray(), false},
        {"text", "hello", false},
        {"start marker only", QByteArray("\xFF\xD8", 2), false},
        {"no frame", noFrame, false},
        {"zero width", zeroWidth, false},
        {"truncated", good.left(good.size() / 3), true},
        {"scrambled scan", scrambled, true},
    };
    for (const auto& c : cases) {
        const QString error = ErrorOf(c.data);
        if (error.isEmpty()) {
            EXPECT_TRUE(c.mayDecode) << c.name;
        } else {
            EXPECT_TRUE(QRegularExpression("^JPEG error #\\d+$").match(error).hasMatch())
                << c.name << ": " << error.toStdString();
        }
    }
    // The decoder is fine afterwards.
    EXPECT_EQ(DecodeJpeg(good).size(), QSize(64, 48));
}

TEST(JpegPicture, FilesThatCannotBeReadNameThePathAndTheReason) {
    QTemporaryDir dir;
    const QString missing = dir.path() + "/missing.jpg";
    struct Case {
        QString path;
        QString text;
    } cases[] = {
        {missing, "Cannot open file \"" + missing + "\". No such file or directory"},
        {dir.path() + "/", "Cannot open file \"" + dir.path() + "/\". Is a directory"},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            try {
                kind == 0 ? LoadSkinPicture(c.path) : LoadSkinBitmap(c.path);
                ADD_FAILURE() << c.path.toStdString();
            } catch (const AppError& e) {
                EXPECT_EQ(e.text(), c.text);
            }
        }
    }
}

TEST(JpegPicture, MaskBitmapsOfEveryDepthLoad) {
    QTemporaryDir dir;
    QImage mask(9, 5, QImage::Format_RGB32);
    mask.fill(qRgb(255, 255, 255));
    mask.setPixel(3, 2, qRgb(0, 0, 0));
    for (auto format :
         {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QString path = dir.path() + QStringLiteral("/m%1.bmp").arg(int(format));
        QImage converted = mask.convertToFormat(format);
        ASSERT_TRUE(converted.save(path, "BMP"));
        const QImage loaded = LoadSkinBitmap(path);
        EXPECT_EQ(loaded.size(), QSize(9, 5)) << int(format);
        EXPECT_EQ(loaded.format(), QImage::Format_RGB32);
        EXPECT_NE(loaded.pixel(3, 2) & 0xFFFFFF, loaded.pixel(0, 0) & 0xFFFFFF) << int(format);
        EXPECT_EQ(loaded.pixel(4, 2) & 0xFFFFFF, loaded.pixel(0, 0) & 0xFFFFFF) << int(format);
    }
}
