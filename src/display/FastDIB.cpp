#include "display/FastDIB.h"

#include <QtGlobal>
#include <cstdint>
#include <limits>
#include <new>

#include "base/DiagnosticLog.h"
#include "display/VisBox.h"

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN,
              "Format_RGB32 keeps blue, green, red in this byte order only on little-endian machines");

// A surface is never larger than the largest picture a skin may hold. A larger
// request is refused before memory is asked for: whether the allocator fails
// such a request (rather than handing out address space that zero-filling then
// exhausts) depends on the system's overcommit setting.
constexpr std::uint64_t kMaxSurfacePixels = 64ull * 1024 * 1024;

TFastDIB::~TFastDIB() { Destroy(); }

void TFastDIB::Destroy() {
    image_ = QImage();
    rows_.clear();
    rows_.shrink_to_fit();
    bits_.clear();
    bits_.shrink_to_fit();
    width_ = height_ = bpp_ = bwidth_ = 0;
}

void TFastDIB::SetSize(int width, int height, int bitsPerPixel) {
    Destroy();
    if (width <= 0 || height <= 0 || bitsPerPixel != 32) return;
    if (width > std::numeric_limits<int>::max() / 4) return;
    if (std::uint64_t(width) * std::uint64_t(height) > kMaxSurfacePixels) return;
    try {
        bits_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        rows_.resize(static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        // A skin that asks for a panel larger than memory gets no surface;
        // frames then cover no pixels, as before the first skin.
        DiagnosticLog::Write(DiagnosticLog::Level::Error,
                             QStringLiteral("нет памяти для окна осциллограммы %1×%2").arg(width).arg(height));
        Destroy();
        return;
    }
    width_ = width;
    height_ = height;
    bpp_ = bitsPerPixel;
    bwidth_ = width * 4;
    auto* base = reinterpret_cast<TFColorA*>(bits_.data());
    for (int y = 0; y < height; ++y)
        rows_[static_cast<std::size_t>(y)] = base + static_cast<std::size_t>(y) * width;
    // The image only looks at the memory: writing through the row table never
    // makes it copy, and handing it out shares the same bytes.
    image_ =
        QImage(reinterpret_cast<const uchar*>(bits_.data()), width, height, bwidth_, QImage::Format_RGB32);
}

void TFastDIB::Draw(TVisBox* target, int x, int y) const {
    if (target == nullptr || Empty()) return;
    target->ShowFrame(image_, x, y);
}
