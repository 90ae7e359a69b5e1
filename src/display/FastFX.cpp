#include "display/FastFX.h"

#include <algorithm>
#include <cstring>

#include "display/FastDIB.h"

namespace FastFX {

void ApplyLUTs(TFastDIB& surface, const std::uint8_t* blue, const std::uint8_t* green,
               const std::uint8_t* red) {
    const int w = surface.Width();
    for (int y = 0; y < surface.Height(); ++y) {
        TFColorA* p = surface.Row(y);
        for (int x = 0; x < w; ++x) {
            p[x].b = blue[p[x].b];
            p[x].g = green[p[x].g];
            p[x].r = red[p[x].r];
        }
    }
}

namespace {
// The three colour bytes are averaged side by side in one 32-bit word: blue and
// red in the 0x00FF00FF lanes, green in 0x0000FF00; a sum of four bytes needs
// ten bits and never reaches the next lane.
inline std::uint32_t Load(const TFColorA* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline std::uint32_t Average4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                              std::uint32_t self) {
    constexpr std::uint32_t kRB = 0x00FF00FFu, kG = 0x0000FF00u;
    const std::uint32_t rb = (((a & kRB) + (b & kRB) + (c & kRB) + (d & kRB)) >> 2) & kRB;
    const std::uint32_t g = (((a & kG) + (b & kG) + (c & kG) + (d & kG)) >> 2) & kG;
    return (self & 0xFF000000u) | rb | g;
}
}  // namespace

void Blur(TFastDIB& surface, int r) {
    const int w = surface.Width(), h = surface.Height();
    if (w <= 0 || h <= 0 || r < 0) return;
    for (int y = 0; y < h; ++y) {
        TFColorA* row = surface.Row(y);
        const TFColorA* above = surface.Row(std::max(y - r, 0));
        const TFColorA* below = surface.Row(std::min(y + r, h - 1));
        for (int x = 0; x < w; ++x) {
            const int xl = std::max(x - r, 0), xr = std::min(x + r, w - 1);
            // Read every neighbour before the write: an edge row may read itself.
            const std::uint32_t v =
                Average4(Load(above + xl), Load(above + xr), Load(below + xl), Load(below + xr), Load(row + x));
            std::memcpy(row + x, &v, 4);
        }
    }
}

void BuildFadeTable(std::uint8_t* table, int amount) {
    for (int j = 0; j < 256; ++j) table[j] = static_cast<std::uint8_t>(std::clamp(j - ((amount * j) >> 8), 0, 255));
}

}  // namespace FastFX
