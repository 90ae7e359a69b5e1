#pragma once
// The library's diagnostic messages, handed to the one receiver the player
// connects (BASS_SetLogProc). The library includes nothing of the player's:
// a layer above it connects the receiver to the player's own log. Without
// a receiver nothing is even formatted.
#include <string>

#include "audiolib/bass.h"

namespace bassimpl {

void SetLog(BASS_LOGPROC proc, int level);
// True when a message of that level would be written.
bool LogWanted(int level);
// A printf-style message (UTF-8) to the receiver, from any thread.
void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A location as a message shows it: an address without what may stand
// before its host (a user and a password).
std::string ShownLocation(const std::string& location);

}  // namespace bassimpl
