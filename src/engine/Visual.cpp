// The waveform display of the player engine: InitVisual sets the surface up
// for the panel, DrawVisual makes and shows one frame while the stream plays.
#include <QPointer>
#include <cstring>

#include "display/FastDIB.h"
#include "display/FastFX.h"
#include "display/VisBox.h"
#include "display/Waveform.h"
#include "engine/PlayerCore.h"

namespace PlayerCore {

namespace {
// The waveform's module state.
struct VisualState {
    TFastDIB Surface;  // empty until the first skin
    std::uint8_t FadeTable[256] = {};
    QPointer<TVisBox> Target;  // the panel may go before the module state does
};
VisualState& Visual() {
    static VisualState state;  // lives for the whole program
    return state;
}
}  // namespace

const TFastDIB& VisualSurface() { return Visual().Surface; }
const std::uint8_t* VisualFadeTable() { return Visual().FadeTable; }

void InitVisual(int width, int height, TVisBox* target) {
    // Always a new black surface, even at the same size: the old trails go.
    VisualState& v = Visual();
    v.Surface.SetSize(width, height, 32);
    FastFX::BuildFadeTable(v.FadeTable, Waveform::kFadeAmount);
    v.Target = target;
    if (target != nullptr) target->ClearFrame();
}

void DrawVisualFrames(const std::uint32_t* frames, int x, int y) {
    VisualState& v = Visual();
    Waveform::RenderFrame(v.Surface, v.FadeTable, frames);
    v.Surface.Draw(v.Target.data(), x, y);
}

void DrawVisual(int x, int y) {
    // Paused, stopped or stalled: the panel keeps its last picture, unfaded.
    if (BASS_ChannelIsActive(CurrentStream) != BASS_ACTIVE_PLAYING) return;
    std::uint32_t frames[Waveform::kFrames];
    const DWORD got = BASS_ChannelGetData(CurrentStream, frames, Waveform::kDataBytes);
    // Whatever the library did not fill counts as silence rather than stale stack bytes.
    const DWORD filled = got > DWORD{Waveform::kDataBytes} ? 0 : got;
    std::memset(reinterpret_cast<char*>(frames) + filled, 0, Waveform::kDataBytes - filled);
    DrawVisualFrames(frames, x, y);
}

}  // namespace PlayerCore
