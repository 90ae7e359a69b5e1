#pragma once
// Effects over a TFastDIB, done in place on the surface's own memory.
#include <cstdint>

class TFastDIB;

namespace FastFX {

// Replaces every pixel's blue, green and red byte by its entry in the
// matching 256-entry table; the fourth byte is left alone.
void ApplyLUTs(TFastDIB& surface, const std::uint8_t* blue, const std::uint8_t* green,
               const std::uint8_t* red);

// Blur with radius r, in place: walking rows from the top and each row from
// the left, every colour byte becomes the sum of the same byte of the four
// diagonal neighbours at distance r (clamped to the edges) shifted right by 2.
// Because the walk writes in place, the row above has already been replaced
// when a row is computed, and an edge row that reads itself sees its left
// neighbour replaced. The fourth byte is left alone.
void Blur(TFastDIB& surface, int r);

// ApplyLUTs with one table for all three bytes and then Blur, in one walk
// over the memory: the same bytes as the two calls one after the other. A
// darkening table (BuildFadeTable's) is applied by arithmetic that gives its
// entries, several pixels at a time; any other table is looked up.
void FadeAndBlur(TFastDIB& surface, const std::uint8_t* table, int r);

// The darkening table for an amount a: entry j = j - ((a * j) >> 8), clamped to 0..255.
void BuildFadeTable(std::uint8_t* table, int amount);

}  // namespace FastFX
