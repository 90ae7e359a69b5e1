#pragma once
// The waveform frame: darken, soften, plot three traces of 512 stereo frames.
// The player engine's InitVisual and DrawVisual (audio/Visual.cpp) hold the
// surface and read the samples from the audio library; the frame itself is
// computed here so that it can also be fed with samples directly.
#include <cstdint>

class TFastDIB;

namespace Waveform {

constexpr int kFrames = 512;  // 2048 bytes of 16-bit stereo
constexpr int kDataBytes = kFrames * 4;
constexpr int kFadeAmount = 20;

// One frame of 32 bits: the low 16 bits the left sample, the high 16 bits the right, both signed.
inline std::int16_t Left(std::uint32_t frame) { return static_cast<std::int16_t>(frame & 0xFFFFu); }
inline std::int16_t Right(std::uint32_t frame) { return static_cast<std::int16_t>(frame >> 16); }
inline std::uint32_t Frame(std::int16_t left, std::int16_t right) {
    return static_cast<std::uint16_t>(left) | (std::uint32_t{static_cast<std::uint16_t>(right)} << 16);
}

// The rows of the three dots for one frame on a panel h pixels high.
struct DotRows {
    int blue, green, red;
};
DotRows RowsFor(std::int16_t left, std::int16_t right, int h);

// Darkens by the table, blurs with radius 1 and plots the kFrames frames;
// the rightmost column gets no dot of its own.
void RenderFrame(TFastDIB& surface, const std::uint8_t* fadeTable, const std::uint32_t* frames);

}  // namespace Waveform

namespace PlayerCore {
// The display's module state, for the main window's tests and benchmarks.
const TFastDIB& VisualSurface();
const std::uint8_t* VisualFadeTable();
// DrawVisual after the samples have been read: one frame from kFrames frames,
// then the block copy onto the panel at (x, y).
void DrawVisualFrames(const std::uint32_t* frames, int x, int y);
}  // namespace PlayerCore
