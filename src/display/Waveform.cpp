#include "display/Waveform.h"

#include <algorithm>

#include "display/FastDIB.h"
#include "display/FastFX.h"

namespace Waveform {

DotRows RowsFor(std::int16_t left, std::int16_t right, int h) {
    const int half = h / 2;
    const double L = left, R = right;
    DotRows rows{static_cast<int>(L / 65535.0 * h) + half, static_cast<int>(R / 65535.0 * h) + half,
                 static_cast<int>((L + R) / 131070.0 * half) + half};
    // Every 16-bit sample lands inside the panel for any height a skin can
    // sensibly give; the clamp only keeps absurdly tall panels in bounds.
    rows.blue = std::clamp(rows.blue, 0, h - 1);
    rows.green = std::clamp(rows.green, 0, h - 1);
    rows.red = std::clamp(rows.red, 0, h - 1);
    return rows;
}

namespace {
enum : int { kBlue = 0, kGreen = 1, kRed = 2 };
std::uint8_t& Byte(TFastDIB& surface, int row, int col, int which) {
    return reinterpret_cast<std::uint8_t*>(surface.Row(row))[col * 4 + which];
}
}  // namespace

void RenderFrame(TFastDIB& surface, const std::uint8_t* fadeTable, const std::uint32_t* frames) {
    const int w = surface.Width(), h = surface.Height();
    if (w <= 0 || h <= 0) return;
    FastFX::FadeAndBlur(surface, fadeTable, 1);  // darken, then soften
    for (int c = 0; c + 1 < w; ++c) {
        const std::uint32_t frame = frames[(std::int64_t{c + 1} * kFrames) / w];
        const DotRows rows = RowsFor(Left(frame), Right(frame), h);
        // Byte writes, so the other bytes of a pixel stay as they are and traces that meet add up.
        Byte(surface, rows.green, c, kGreen) = 255;
        Byte(surface, rows.blue, c, kBlue) = 255;
        Byte(surface, rows.red, c, kRed) = 255;
    }
}

}  // namespace Waveform
