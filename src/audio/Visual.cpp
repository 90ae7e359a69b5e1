// Placeholder: the waveform display lands with the display work.
#include "audio/PlayerCore.h"

namespace PlayerCore {
void InitVisual(int, int, TVisBox*) {}
void DrawVisual(int, int) {}
}  // namespace PlayerCore
