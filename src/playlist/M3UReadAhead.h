#pragma once
// The restored playlist, read and parsed on a thread of its own while Qt and
// the window start, so that showing the window does not wait for a long
// list's text. The first ReadM3U of that path takes what was read; any later
// one reads the file again.
#include <QString>
#include <optional>
#include <vector>

#include "playlist/PlayListFunctions.h"

namespace PlayListFunctions {

// Starts reading the M3U at path ahead (once per program run).
void ReadM3UAhead(const QString& path);

// What was read ahead for path, waiting for it if it is still being read;
// nothing when no read ahead of this path is waiting to be taken. A file that
// could not be read throws here the error ReadM3U would throw.
std::optional<std::vector<M3UEntry>> TakeReadAhead(const QString& path);

}  // namespace PlayListFunctions
