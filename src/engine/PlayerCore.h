#pragma once
// The player engine: owns the one open stream and wraps every use of the audio
// library that playback needs. Free functions over module state; nothing here
// shows messages or raises errors: callers see failures through the queries.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "audiolib/bass.h"
#include "base/Paths.h"
#include "base/Rounding.h"
#include "engine/TitleLine.h"

class TVisBox;

struct TaudioInfo {
    QString Title;
    QString Album;
    QString Artist;
    QString Genre;
    QString Year;
    QString Comment;
    std::int32_t Seconds = 0;
    std::int32_t BitRate = 0;
    std::int32_t SampleRate = 0;
};

namespace PlayerCore {

// The engine's state, reachable by its names: the open stream (0: none) and its format.
extern HSTREAM& CurrentStream;
extern BASS_CHANNELINFO& StreamInfo;
extern const QStringList PlayableExtensions;  // the audio types' extensions, lower case (AudioFiles)

using Rounding::RoundHalfEven;
// The whole second at a percent of a track: the product is exact (64 bits),
// the division rounds to nearest with halves to even.
std::int32_t SecondsAtPercent(std::int32_t percent, std::int32_t trackSeconds);

using Paths::IsUrl;

void EngineInit(int device, void* window);
// An entry that may be played soon. The first that will need FFmpeg (an
// address, a file that is not MPEG audio) has the library load it now, off
// the window's thread, so that its start does not wait for a hundred
// libraries; after that the call only reads a flag.
void ExpectToPlay(const QString& location);
// Opens the stream of a location. When it is the one prepared to join on,
// that stream is taken as it is, already sounding or about to.
void OpenStream(const QString& location);
void PlayStream();
// Frees the open stream, and the one prepared after it (unless a joined
// start holds it).
void FreeStream();

// Gapless track changes: the next entry's file is opened and decoding while
// the open stream plays its end, and sounds right after its last frame. The
// track start that follows finds it open (OpenStream takes it). Addresses are
// never prepared. Preparing the location already prepared costs nothing.
void PrepareNext(const QString& location);
void DropPrepared();
// For the track start after an end: while it lives, freeing the ended stream
// leaves the prepared one alone (it may be sounding already); if nothing took
// it by the end of the start, it is dropped.
class JoinedStart {
public:
    JoinedStart();
    ~JoinedStart();
    JoinedStart(const JoinedStart&) = delete;
    JoinedStart& operator=(const JoinedStart&) = delete;
};
void SetPaused(bool paused);
void SetVolume(std::int32_t level);
void SeekSeconds(std::int32_t seconds);
std::int32_t GetLengthSeconds();
std::int32_t GetPositionSeconds();
// The position in microseconds, for the desktop's player control; 0 with no stream.
std::int64_t GetPositionMicroseconds();
std::int32_t GetBitRate();
// The rate and channels of what sounds now: a chained Ogg file's or
// station's current link (refreshed by StreamTitleChanged), else the stream's.
std::int32_t GetSampleRate();
std::int32_t GetChannels();
bool StreamEnded();
// The open stream is paused in the library (a stream started while the pause
// flag was set plays, so the flag alone does not tell).
bool StreamPaused();
// An address's stream learns its format only once it has connected: while
// StreamInfo has no rate yet this asks the library again, and is true on the
// call that finds it (the figures of the start are then worth reading anew).
// Cheap on every clock tick: no library call once the rate is known.
bool StreamInfoArrived();
// The open stream's titles (an address's announced title and its station's
// name; a chained file's new link's title) when its tags have changed since
// the last call or the last open; false and `titles` untouched otherwise.
// Allocates only on a change.
bool StreamTitleChanged(TitleLine::StreamTitles& titles);
// Why the open stream of an address could not be opened or went quiet for
// good; empty while nothing failed.
QString StreamFailure();
void ReadTrackInfo(const QString& location, TaudioInfo& info);
// The six tags of the open stream as they are now (a chained file's
// current link); the figures in `info` are left as they are.
void ReadStreamTags(TaudioInfo& info);

// The waveform display: set up for the panel, then one frame per call.
void InitVisual(int width, int height, TVisBox* target);
void DrawVisual(int x, int y);

}  // namespace PlayerCore
