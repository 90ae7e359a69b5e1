#pragma once
// The player's audio library: decoding with FFmpeg, output with SDL2, local
// tags with TagLib. It keeps the call names and results that the player relies
// on: byte positions in each stream's own 16-bit PCM format, handle 0 is never
// a stream, and length equals position exactly once a stream has played out.
// Its threads and locks stay inside it; call it from the user-interface thread.
// No call waits on the network: an address's stream is returned at once while
// it connects (rate 0, playing nothing), and one that cannot be opened then
// behaves as an empty stream that has ended (length and position 0).
// No call throws: a failure inside (memory running out included) gives the
// call's failure value.
#include <cstdint>

using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using HSTREAM = DWORD;
using BOOL = int;

constexpr QWORD BASS_ERROR_VALUE = ~QWORD{0};  // "all bits set": failed query
constexpr DWORD BASS_DEVICE_CPSPEAKERS = 0x400;
constexpr DWORD BASS_ATTRIB_VOL = 2;
constexpr DWORD BASS_ATTRIB_BITRATE = 12;  // read only, addresses only: nominal kbit/s, 0 when unknown
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_FILEPOS_END = 2;
// Not among the design's modes: the bytes of audio data, the file without its
// ID3v2, ID3v1 and APE tags, and for MPEG audio without junk before the first
// frame or after the last (for an address, as BASS_FILEPOS_END).
constexpr DWORD BASS_FILEPOS_AUDIO = 0x100;
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_STALLED = 2;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

struct BASS_CHANNELINFO {
    DWORD freq = 0;   // sample rate in Hz
    DWORD chans = 0;  // channel count
    DWORD flags = 0;
    DWORD ctype = 0;
    DWORD origres = 0;
};

BOOL BASS_Free();
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* window, const void* clsid);
HSTREAM BASS_StreamCreateFile(BOOL mem, const char* file, QWORD offset, QWORD length, DWORD flags);
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, void* proc, void* user);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// Not among the design's calls: as BASS_ChannelGetInfo, but the rate and
// channels (at most two) of the part that sounds now. A chained Ogg file or
// station whose links differ plays on in its first link's format; this
// follows each link as it is heard.
BOOL BASS_ChannelGetLinkInfo(DWORD handle, BASS_CHANNELINFO* info);
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double seconds);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode);
DWORD BASS_ChannelIsActive(DWORD handle);
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);

// Not among the design's calls: the output device's rate in Hz, 0 while the
// library is not started. For tests and benchmarks.
DWORD BASS_GetDeviceRate();
// Not among the design's calls: the frames of one output buffer at the
// device's rate (what the output callback mixes at a time, and so how long
// the device's thread sleeps between two wake-ups), 0 while the library is
// not started. Always under 100 ms of sound. For tests and benchmarks.
DWORD BASS_GetDeviceBufferFrames();
// Not among the design's calls: true while the output device is open, which
// it is while some stream plays and for a hold time (3 s) after the last one
// stopped, so that a track change or a short pause never closes it. For tests
// and benchmarks.
BOOL BASS_OutputOpen();
// Not among the design's calls: how often the output device has been opened
// since the library started. For tests and benchmarks.
DWORD BASS_GetOutputOpens();
// Not among the design's calls: for tests only, the hold time in milliseconds.
void BASS_SetOutputHold(DWORD milliseconds);

// Not among the design's calls: `next` (a stream not playing) sounds right
// after the last frame of `handle`, in the same output buffer, so that the two
// join without a gap; it decodes ahead from now on. 0 undoes it. Freeing
// either stream undoes it too. False when either is not a stream, or `next`
// plays already or cannot decode.
BOOL BASS_ChannelSetNext(DWORD handle, DWORD next);

// Not among the design's calls: for tests only, a PEM file whose certificates
// "https://" servers are checked against instead of the system's store
// (null or empty: the system's store again).
void BASS_SetTrustedCertificates(const char* pemFile);

// Not among the design's calls: why the stream of an address could not be
// opened or went quiet for good (its station unreachable or not answering, its
// certificate refused, no audio in it, the connection lost and not won back),
// as a short text in UTF-8 owned by the library; empty while nothing failed.
const char* BASS_StreamGetFailure(HSTREAM handle);

// Not among the design's calls: the library's diagnostic messages (FFmpeg's
// own, a location that would not open and why, a station connecting, lost
// and connecting again, the output device opened, closed or lost, an error
// caught inside a call) go to `proc`, from any of the library's threads, as
// UTF-8 lines without a new line. Only messages up to `level` are made;
// level 0 or a null proc: none (the default), and none is even formatted.
constexpr int BASS_LOG_ERROR = 1;
constexpr int BASS_LOG_WARNING = 2;
constexpr int BASS_LOG_INFO = 3;
constexpr int BASS_LOG_DEBUG = 4;
using BASS_LOGPROC = void (*)(int level, const char* text);
void BASS_SetLogProc(BASS_LOGPROC proc, int level);

// Not among the design's calls: the player may soon open `location` (an
// entry of its playlist). When the location will need decoders that the
// library loads at their first use (any address, any file but MPEG audio),
// they load now on a thread of the library's, so that its open does not
// wait for them; otherwise nothing happens. Returns at once.
void BASS_ExpectLocation(const char* location);

// Tags add-on: "%TITL", "%ARTI", "%ALBM", "%GNRE", "%YEAR", "%CMNT"; not
// among the add-on's formats, "%NAME": an address's station name. An
// address's "%TITL" is only the title it announces for what plays now (empty
// until it sends one), never its station's name.
// Returns UTF-8 text owned by the library (valid until the next call on that
// stream or until the stream is freed), or an empty string when absent.
const char* TAGS_Read(DWORD handle, const char* fmt);
// Not among the add-on's calls: a number that changes whenever the stream's
// tags change (a radio station's new title); 0 for no stream. Cheap enough
// for every clock tick.
DWORD TAGS_Generation(DWORD handle);
