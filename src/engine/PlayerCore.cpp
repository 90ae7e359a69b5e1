// The player engine: the one open stream and the questions the clock asks.
#include "engine/PlayerCore.h"

#include <cmath>
#include <limits>

#include "base/DiagnosticLog.h"
#include "base/Location.h"
#include "engine/AudioFiles.h"
#include "base/Paths.h"

namespace PlayerCore {

const QStringList PlayableExtensions = AudioFiles::Extensions();

namespace {

// The engine's module state: the one open stream and what is known of it.
struct EngineState {
    HSTREAM CurrentStream = 0;
    BASS_CHANNELINFO StreamInfo{};
    BASS_CHANNELINFO LinkInfo{};  // what sounds now: a chained stream's current link
    DWORD OpenFlags = 0;
    DWORD SeenTagsGeneration = 0;  // of CurrentStream, by StreamTitleChanged
    HSTREAM Prepared = 0;          // joins on to CurrentStream
    QString PreparedLocation;
    bool KeepPrepared = false;  // a joined start is running
    bool FfmpegExpected = false;  // the library was told of a location that needs FFmpeg
};
EngineState State;

}  // namespace

HSTREAM& CurrentStream = State.CurrentStream;
BASS_CHANNELINFO& StreamInfo = State.StreamInfo;

namespace {

// The audio library's messages go into the player's log: its levels are the log's.
static_assert(BASS_LOG_ERROR == int(DiagnosticLog::Level::Error) && BASS_LOG_DEBUG == int(DiagnosticLog::Level::Debug));
void AudioLibraryMessage(int level, const char* text) {
    DiagnosticLog::Write(DiagnosticLog::Level(level), QString::fromUtf8(text));
}

bool IsPlayableFile(const QString& location) {
    return AudioFiles::IsAudioFile(location);
}

HSTREAM CreateFileStream(const QString& location) {
    const QByteArray path = Location::ToBytes(location);
    return BASS_StreamCreateFile(0, path.constData(), 0, 0, State.OpenFlags);
}

std::int32_t LengthSecondsOf(HSTREAM stream) {
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    // An open stream without a known length (a radio stream) has no duration
    // to show; with no stream the failure value converts as it stands.
    if (length == BASS_ERROR_VALUE && BASS_ChannelGetPosition(stream, BASS_POS_BYTE) != BASS_ERROR_VALUE)
        return 0;
    return RoundHalfEven(BASS_ChannelBytes2Seconds(stream, length));
}

// A radio stream has no size or no length to divide: its nominal rate instead.
std::int32_t NominalBitRateOf(HSTREAM stream) {
    float kbps = 0.0f;
    if (!BASS_ChannelGetAttribute(stream, BASS_ATTRIB_BITRATE, &kbps)) return 0;
    return RoundHalfEven(kbps);
}

// The audio data over the length: tags (a cover picture of megabytes) carry no sound.
std::int32_t BitRateOf(HSTREAM stream) {
    const QWORD fileBytes = BASS_StreamGetFilePosition(stream, BASS_FILEPOS_AUDIO);
    const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    if (fileBytes == BASS_ERROR_VALUE || length == BASS_ERROR_VALUE) return NominalBitRateOf(stream);
    const double seconds = BASS_ChannelBytes2Seconds(stream, length);
    // A zero-length stream would divide by zero: it has no bit rate.
    if (!(seconds > 0.0)) return 0;
    return RoundHalfEven(static_cast<double>(fileBytes) / (seconds * 125.0));
}

void ReadTagsOf(HSTREAM stream, TaudioInfo& info) {
    auto tag = [stream](const char* format) {
        const char* text = TAGS_Read(stream, format);
        return text ? QString::fromUtf8(text) : QString();
    };
    info.Title = tag("%TITL");
    info.Artist = tag("%ARTI");
    info.Album = tag("%ALBM");
    info.Genre = tag("%GNRE");
    info.Year = tag("%YEAR");
    info.Comment = tag("%CMNT");
}

}  // namespace

std::int32_t SecondsAtPercent(std::int32_t percent, std::int32_t trackSeconds) {
    return RoundHalfEven(double(std::int64_t(percent) * trackSeconds) / 100.0);
}

void EngineInit(int device, void* window) {
    BASS_SetLogProc(&AudioLibraryMessage, int(DiagnosticLog::CurrentLevel()));
    BASS_Free();
    BASS_Init(device, 44000, BASS_DEVICE_CPSPEAKERS, window, nullptr);
    State.OpenFlags = 0;
    // The waveform surface is the display's own, set up by InitVisual.
}

void ExpectToPlay(const QString& location) {
    if (State.FfmpegExpected) return;
    if (!IsUrl(location) && AudioFiles::IsMpegAudioFile(location)) return;
    State.FfmpegExpected = true;
    BASS_ExpectLocation(location.toUtf8().constData());
}

void OpenStream(const QString& location) {
    if (State.Prepared != 0 && location == State.PreparedLocation) {
        // Taken as it is: it may be sounding already.
        const HSTREAM joined = State.Prepared;
        State.Prepared = 0;
        State.PreparedLocation.clear();
        FreeStream();
        CurrentStream = joined;
    } else {
        FreeStream();
        if (IsUrl(location))
            CurrentStream =
                BASS_StreamCreateURL(location.toUtf8().constData(), 0, State.OpenFlags, nullptr, nullptr);
        else if (IsPlayableFile(location))
            CurrentStream = CreateFileStream(location);
    }
    BASS_ChannelGetInfo(CurrentStream, &StreamInfo);
    State.LinkInfo = StreamInfo;
    State.SeenTagsGeneration = 0;
}

void PlayStream() { BASS_ChannelPlay(CurrentStream, 0); }

void FreeStream() {
    BASS_ChannelStop(CurrentStream);
    BASS_StreamFree(CurrentStream);
    CurrentStream = 0;
    if (!State.KeepPrepared) DropPrepared();
}

void PrepareNext(const QString& location) {
    if (CurrentStream == 0 || IsUrl(location) || !IsPlayableFile(location)) {
        DropPrepared();
        return;
    }
    if (State.Prepared != 0 && location == State.PreparedLocation) return;
    DropPrepared();
    const HSTREAM next = CreateFileStream(location);
    float volume = 1.0f;
    BASS_ChannelGetAttribute(CurrentStream, BASS_ATTRIB_VOL, &volume);
    BASS_ChannelSetAttribute(next, BASS_ATTRIB_VOL, volume);
    if (!BASS_ChannelSetNext(CurrentStream, next)) {
        // Not playable after all: the track start opens it anew and fails as usual.
        BASS_StreamFree(next);
        return;
    }
    State.Prepared = next;
    State.PreparedLocation = location;
}

void DropPrepared() {
    if (State.Prepared == 0) return;
    BASS_ChannelStop(State.Prepared);
    BASS_StreamFree(State.Prepared);
    State.Prepared = 0;
    State.PreparedLocation.clear();
}

JoinedStart::JoinedStart() { State.KeepPrepared = true; }

JoinedStart::~JoinedStart() {
    State.KeepPrepared = false;
    DropPrepared();
}

// A prepared stream that has already joined on sounds with the open one, so
// it pauses and plays on with it.
void SetPaused(bool paused) {
    if (paused) {
        BASS_ChannelPause(CurrentStream);
        BASS_ChannelPause(State.Prepared);
    } else {
        BASS_ChannelPlay(CurrentStream, 0);
        if (BASS_ChannelIsActive(State.Prepared) == BASS_ACTIVE_PAUSED) BASS_ChannelPlay(State.Prepared, 0);
    }
}

void SetVolume(std::int32_t level) {
    const float volume = static_cast<float>(level) / 100.0f;
    BASS_ChannelSetAttribute(CurrentStream, BASS_ATTRIB_VOL, volume);
    BASS_ChannelSetAttribute(State.Prepared, BASS_ATTRIB_VOL, volume);
}

void SeekSeconds(std::int32_t seconds) {
    const QWORD bytes = BASS_ChannelSeconds2Bytes(CurrentStream, static_cast<double>(seconds));
    BASS_ChannelSetPosition(CurrentStream, bytes, BASS_POS_BYTE);
}

std::int32_t GetLengthSeconds() { return LengthSecondsOf(CurrentStream); }

std::int32_t GetPositionSeconds() {
    return RoundHalfEven(
        BASS_ChannelBytes2Seconds(CurrentStream, BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE)));
}

std::int64_t GetPositionMicroseconds() {
    const QWORD position = BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
    if (position == BASS_ERROR_VALUE) return 0;
    return std::llround(BASS_ChannelBytes2Seconds(CurrentStream, position) * 1e6);
}

std::int32_t GetBitRate() { return BitRateOf(CurrentStream); }

std::int32_t GetSampleRate() { return static_cast<std::int32_t>(State.LinkInfo.freq); }

std::int32_t GetChannels() { return static_cast<std::int32_t>(State.LinkInfo.chans); }

bool StreamEnded() {
    return BASS_ChannelGetLength(CurrentStream, BASS_POS_BYTE) ==
           BASS_ChannelGetPosition(CurrentStream, BASS_POS_BYTE);
}

bool StreamPaused() { return BASS_ChannelIsActive(CurrentStream) == BASS_ACTIVE_PAUSED; }

bool StreamInfoArrived() {
    if (StreamInfo.freq != 0 || CurrentStream == 0) return false;
    BASS_ChannelGetInfo(CurrentStream, &StreamInfo);
    State.LinkInfo = StreamInfo;
    return StreamInfo.freq != 0;
}

bool StreamTitleChanged(TitleLine::StreamTitles& titles) {
    const DWORD generation = TAGS_Generation(CurrentStream);
    if (generation == State.SeenTagsGeneration) return false;
    State.SeenTagsGeneration = generation;
    BASS_CHANNELINFO link;
    if (BASS_ChannelGetLinkInfo(CurrentStream, &link) && link.freq != 0) State.LinkInfo = link;
    titles.announced = QString::fromUtf8(TAGS_Read(CurrentStream, "%TITL"));
    titles.station = QString::fromUtf8(TAGS_Read(CurrentStream, "%NAME"));
    return true;
}

QString StreamFailure() { return QString::fromUtf8(BASS_StreamGetFailure(CurrentStream)); }

void ReadTrackInfo(const QString& location, TaudioInfo& info) {
    info = TaudioInfo{};
    HSTREAM stream = 0;
    bool temporary = false;
    if (IsUrl(location)) {
        stream = CurrentStream;
    } else if (IsPlayableFile(location)) {
        stream = CreateFileStream(location);
        temporary = true;
    } else {
        return;
    }
    BASS_CHANNELINFO local;
    BASS_ChannelGetInfo(stream, &local);
    ReadTagsOf(stream, info);
    // An address's title is what the title line shows of it.
    if (IsUrl(location))
        info.Title =
            TitleLine::ForAddress({info.Title, QString::fromUtf8(TAGS_Read(stream, "%NAME"))}, QString());
    info.BitRate = BitRateOf(stream);
    info.Seconds = LengthSecondsOf(stream);
    info.SampleRate = static_cast<std::int32_t>(local.freq);
    if (temporary) BASS_StreamFree(stream);
}

void ReadStreamTags(TaudioInfo& info) { ReadTagsOf(CurrentStream, info); }

}  // namespace PlayerCore
