// The skin's mask reader over arbitrary bytes, and the window outline built
// from whatever picture it accepts.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/AppError.h"
#include "skin/GraphLib.h"
#include "skin/JpegPicture.h"
#include "skin/SkinFields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage mask;
    try {
        mask = DecodeSkinBitmap(bytes);
    } catch (const AppError&) {
        return 0;  // refused with the loader's message: fine
    }
    if (mask.isNull() || mask.format() != QImage::Format_RGB32) {
        std::fprintf(stderr, "accepted a mask that is null or not RGB32\n");
        std::abort();
    }
    // The loader refuses a mask larger than a window can be before it builds the outline.
    if (mask.width() > SkinFields::kMaxSize || mask.height() > SkinFields::kMaxSize) return 0;
    const QRegion region = GraphLib::RegionFromMask(mask, mask.pixel(0, 0));
    // The outline lies inside the picture, and the top-left pixel, whose
    // colour is cut away, is never inside it.
    const bool outside =
        !region.isEmpty() && !QRect(QPoint(0, 0), mask.size()).contains(region.boundingRect());
    if (outside || region.contains(QPoint(0, 0))) {
        std::fprintf(stderr, "outline outside the mask or holding its top-left pixel\n");
        std::abort();
    }
    return 0;
}
