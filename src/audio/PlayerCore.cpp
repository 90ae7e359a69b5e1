// Placeholder: the engine lands with the audio library.
#include "audio/PlayerCore.h"

#include <cmath>

namespace PlayerCore {
HSTREAM CurrentStream = 0;
BASS_CHANNELINFO StreamInfo;
const QStringList PlayableExtensions = {".mp1", ".mp2", ".mp3", ".ogg", ".wav", ".aiff"};

std::int32_t RoundHalfEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }
void EngineInit(int, void*) {}
void OpenStream(const QString&) {}
void PlayStream() {}
void FreeStream() { CurrentStream = 0; }
void SetPaused(bool) {}
void SetVolume(std::int32_t) {}
void SeekSeconds(std::int32_t) {}
std::int32_t GetLengthSeconds() { return -1; }
std::int32_t GetPositionSeconds() { return -1; }
std::int32_t GetBitRate() { return 0; }
std::int32_t GetSampleRate() { return 0; }
std::int32_t GetChannels() { return 0; }
bool StreamEnded() { return true; }
void ReadTrackInfo(const QString&, TaudioInfo& info) { info = TaudioInfo{}; }
}  // namespace PlayerCore
