#pragma once
// The calls the player makes of the audio library, as one table. The library
// is also built as a module of its own (sonvara-audio.so, holding FFmpeg,
// SDL2 and TagLib) that the player loads on a thread of its own, so that the
// loader's work on those libraries never delays the window; the module hands
// this table over, and the player's side forwards each call through it.
//   X(result type, name, (parameters), (arguments), result when it failed)
#include <string>

#include "audiolib/bass.h"

// The start and the end of the library, and what the player expects to
// open, whose results the player ignores.
#define SONVARA_AUDIO_START_CALLS(X)                                                           \
    X(void, BASS_SetLogProc, (BASS_LOGPROC proc, int level), (proc, level), 0)                 \
    X(void, BASS_ExpectLocation, (const char* location), (location), 0)                        \
    X(BOOL, BASS_Free, (), (), 0)                                                              \
    X(BOOL, BASS_Init, (int device, DWORD freq, DWORD flags, void* window, const void* clsid), \
      (device, freq, flags, window, clsid), 0)

// The calls that open a stream.
#define SONVARA_AUDIO_OPEN_CALLS(X)                                                                         \
    X(HSTREAM, BASS_StreamCreateFile, (BOOL mem, const char* file, QWORD offset, QWORD length, DWORD flags), \
      (mem, file, offset, length, flags), 0)                                                                \
    X(HSTREAM, BASS_StreamCreateURL, (const char* url, DWORD offset, DWORD flags, void* proc, void* user),  \
      (url, offset, flags, proc, user), 0)

// The calls on a stream, named by its handle (0 is never one: they fail).
#define SONVARA_AUDIO_STREAM_CALLS(X)                                                                       \
    X(BOOL, BASS_ChannelGetInfo, (DWORD handle, BASS_CHANNELINFO * info), (handle, info), 0)                \
    X(BOOL, BASS_ChannelGetLinkInfo, (DWORD handle, BASS_CHANNELINFO * info), (handle, info), 0)            \
    X(BOOL, BASS_ChannelPlay, (DWORD handle, BOOL restart), (handle, restart), 0)                          \
    X(BOOL, BASS_ChannelPause, (DWORD handle), (handle), 0)                                                 \
    X(BOOL, BASS_ChannelStop, (DWORD handle), (handle), 0)                                                  \
    X(BOOL, BASS_StreamFree, (HSTREAM handle), (handle), 0)                                                 \
    X(BOOL, BASS_ChannelSetAttribute, (DWORD handle, DWORD attrib, float value), (handle, attrib, value), 0) \
    X(BOOL, BASS_ChannelGetAttribute, (DWORD handle, DWORD attrib, float* value), (handle, attrib, value), 0) \
    X(QWORD, BASS_ChannelSeconds2Bytes, (DWORD handle, double seconds), (handle, seconds), BASS_ERROR_VALUE) \
    X(BOOL, BASS_ChannelSetPosition, (DWORD handle, QWORD pos, DWORD mode), (handle, pos, mode), 0)        \
    X(QWORD, BASS_ChannelGetLength, (DWORD handle, DWORD mode), (handle, mode), BASS_ERROR_VALUE)          \
    X(QWORD, BASS_ChannelGetPosition, (DWORD handle, DWORD mode), (handle, mode), BASS_ERROR_VALUE)        \
    X(double, BASS_ChannelBytes2Seconds, (DWORD handle, QWORD pos), (handle, pos), -1.0)                    \
    X(QWORD, BASS_StreamGetFilePosition, (HSTREAM handle, DWORD mode), (handle, mode), BASS_ERROR_VALUE)   \
    X(DWORD, BASS_ChannelIsActive, (DWORD handle), (handle), BASS_ACTIVE_STOPPED)                           \
    X(DWORD, BASS_ChannelGetData, (DWORD handle, void* buffer, DWORD length), (handle, buffer, length),     \
      DWORD{0xFFFFFFFFu})                                                                                   \
    X(BOOL, BASS_ChannelSetNext, (DWORD handle, DWORD next), (handle, next), 0)                             \
    X(const char*, BASS_StreamGetFailure, (HSTREAM handle), (handle), "")                                   \
    X(const char*, TAGS_Read, (DWORD handle, const char* fmt), (handle, fmt), "")                           \
    X(DWORD, TAGS_Generation, (DWORD handle), (handle), 0)

// All of them, for the table.
#define SONVARA_AUDIO_CALLS(X) \
    SONVARA_AUDIO_START_CALLS(X) SONVARA_AUDIO_OPEN_CALLS(X) SONVARA_AUDIO_STREAM_CALLS(X)

namespace bassimpl {

struct BassCallTable {
#define SONVARA_AUDIO_CALL_FIELD(result, name, parameters, arguments, failed) result(*name) parameters;
    SONVARA_AUDIO_CALLS(SONVARA_AUDIO_CALL_FIELD)
#undef SONVARA_AUDIO_CALL_FIELD
    std::string (*ReadFrontCover)(const std::string& path);
};

// The name of the one symbol the module exports: a function returning its table.
inline constexpr const char* kBassCallTableSymbol = "sonvara_audio_calls";
using BassCallTableGetter = const BassCallTable* (*)();

}  // namespace bassimpl
