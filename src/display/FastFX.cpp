#include "display/FastFX.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/FastDIB.h"

namespace FastFX {

namespace {
// A pixel as one 32-bit word: blue in bits 0-7, green 8-15, red 16-23, the
// fourth byte in 24-31 (little-endian, as the surface is laid out). The
// surface's memory is made of such words, so this is its own type.
inline std::uint32_t* Words(TFColorA* row) { return reinterpret_cast<std::uint32_t*>(row); }

// The three colour bytes are averaged side by side in one word: blue and red
// in the 0x00FF00FF lanes, green in 0x0000FF00; a sum of four bytes needs ten
// bits and never reaches the next lane.
inline std::uint32_t Average4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                              std::uint32_t self) {
    constexpr std::uint32_t kRB = 0x00FF00FFu, kG = 0x0000FF00u;
    const std::uint32_t rb = (((a & kRB) + (b & kRB) + (c & kRB) + (d & kRB)) >> 2) & kRB;
    const std::uint32_t g = (((a & kG) + (b & kG) + (c & kG) + (d & kG)) >> 2) & kG;
    return (self & 0xFF000000u) | rb | g;
}

inline void LookUpRow(std::uint32_t* p, int w, const std::uint8_t* blue, const std::uint8_t* green,
                      const std::uint8_t* red) {
    for (int x = 0; x < w; ++x) {
        const std::uint32_t v = p[x];
        p[x] = (v & 0xFF000000u) | blue[v & 0xFFu] | (std::uint32_t{green[(v >> 8) & 0xFFu]} << 8) |
               (std::uint32_t{red[(v >> 16) & 0xFFu]} << 16);
    }
}

// The amount a when `table` is the darkening table of some a (entry j =
// j - ((a * j) >> 8)), else -1. Entry 255 gives a away: it is 256 - a, and
// 255 for both 0 and 1, whose tables are the same.
int FadeAmountOf(const std::uint8_t* table) {
    const int amount = table[255] == 255 ? 0 : 256 - table[255];
    std::uint8_t expected[256];
    BuildFadeTable(expected, amount);
    return std::equal(expected, expected + 256, table) ? amount : -1;
}

// The darkening of one row done with arithmetic instead of the table it
// equals, four pixels at a time where SSE2 is there: (a * j) >> 8 is the high
// half of (j << 8) * a.
void FadeRow(std::uint32_t* p, int w, int amount, const std::uint8_t* table) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<short>(amount));
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= w; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
        const __m128i dlo = _mm_sub_epi16(lo, _mm_mulhi_epu16(_mm_slli_epi16(lo, 8), a));
        const __m128i dhi = _mm_sub_epi16(hi, _mm_mulhi_epu16(_mm_slli_epi16(hi, 8), a));
        const __m128i faded = _mm_packus_epi16(dlo, dhi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x),
                         _mm_or_si128(_mm_and_si128(v, fourth), _mm_andnot_si128(fourth, faded)));
    }
#endif
    LookUpRow(p + x, w - x, table, table, table);
}

// The inner pixels of a row that reads only other rows: no write can change a
// value still to be read, so four pixels are done at once where SSE2 is there.
void BlurInner(std::uint32_t* __restrict row, const std::uint32_t* __restrict above,
               const std::uint32_t* __restrict below, int from, int to, int r) {
    int x = from;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    auto load = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; x + 4 <= to; x += 4) {
        const __m128i a = load(above + x - r), b = load(above + x + r);
        const __m128i c = load(below + x - r), d = load(below + x + r);
        // Bytes widened to 16 bits: a sum of four fits, then >> 2 and back to bytes.
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)),
                                   _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
        const __m128i avg = _mm_packus_epi16(_mm_srli_epi16(lo, 2), _mm_srli_epi16(hi, 2));
        const __m128i self = load(row + x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                         _mm_or_si128(_mm_and_si128(self, fourth), _mm_andnot_si128(fourth, avg)));
    }
#endif
    for (; x < to; ++x) row[x] = Average4(above[x - r], above[x + r], below[x - r], below[x + r], row[x]);
}

// Blurs row y; the rows it reads (y - r .. y + r) must be final for this step.
inline void BlurRow(TFastDIB& surface, int y, int r) {
    const int w = surface.Width(), h = surface.Height();
    std::uint32_t* row = Words(surface.Row(y));
    const std::uint32_t* above = Words(surface.Row(std::max(y - r, 0)));
    const std::uint32_t* below = Words(surface.Row(std::min(y + r, h - 1)));
    // Every neighbour is read before the pixel is written: an edge row may
    // read itself, and then sees its left neighbour already replaced.
    auto pixel = [&](int x, int xl, int xr) {
        row[x] = Average4(above[xl], above[xr], below[xl], below[xr], row[x]);
    };
    const int inner0 = std::min(r, w), inner1 = std::max(w - r, inner0);
    for (int x = 0; x < inner0; ++x) pixel(x, 0, std::min(x + r, w - 1));
    if (above != row && below != row)
        BlurInner(row, above, below, inner0, inner1, r);  // the row reads no pixel of its own
    else
        for (int x = inner0; x < inner1; ++x) pixel(x, x - r, x + r);
    for (int x = inner1; x < w; ++x) pixel(x, std::max(x - r, 0), w - 1);
}
}  // namespace

void ApplyLUTs(TFastDIB& surface, const std::uint8_t* blue, const std::uint8_t* green,
               const std::uint8_t* red) {
    for (int y = 0; y < surface.Height(); ++y)
        LookUpRow(Words(surface.Row(y)), surface.Width(), blue, green, red);
}

void Blur(TFastDIB& surface, int r) {
    if (surface.Empty() || r < 0) return;
    for (int y = 0; y < surface.Height(); ++y) BlurRow(surface, y, r);
}

void FadeAndBlur(TFastDIB& surface, const std::uint8_t* table, int r) {
    if (surface.Empty() || r < 0) return;
    const int w = surface.Width(), h = surface.Height();
    const int amount = FadeAmountOf(table);
    // Row y's blur reads rows up to y + r, so those are darkened just ahead of it.
    int faded = 0;
    for (int y = 0; y < h; ++y) {
        for (; faded < h && faded <= y + r; ++faded) {
            std::uint32_t* row = Words(surface.Row(faded));
            if (amount >= 0)
                FadeRow(row, w, amount, table);
            else
                LookUpRow(row, w, table, table, table);
        }
        BlurRow(surface, y, r);
    }
}

void BuildFadeTable(std::uint8_t* table, int amount) {
    for (int j = 0; j < 256; ++j)
        table[j] = static_cast<std::uint8_t>(std::clamp(j - ((amount * j) >> 8), 0, 255));
}

}  // namespace FastFX
