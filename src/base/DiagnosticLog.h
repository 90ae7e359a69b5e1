#pragma once
// The player's diagnostic log: what happened below the window that a user
// or a developer needs to tell why something did not play (FFmpeg's own
// messages, a location that would not open and why, a station connecting,
// lost and connecting again, the sound device opened, closed or lost, an
// error caught and shown or dropped). Silent unless asked for: the program
// entry sets the level from SONVARA_DEBUG and --verbose, and then every line
// goes to stderr. Message boxes are not replaced by it. Any thread may write.
#include <QString>
#include <functional>

namespace DiagnosticLog {

// The most detailed level written; Off, the default, writes nothing.
enum class Level { Off = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };

void SetLevel(Level level);
Level CurrentLevel();
// What SONVARA_DEBUG asks for: Off when unset, empty or "0"; Debug for "2"
// and above (FFmpeg's own detail too); Info for any other value.
Level LevelFromEnvironment();

// True when a line of that level is written: ask before building a costly text.
bool Wanted(Level level);
// One line, "sonvara: <level>: <text>".
void Write(Level level, const QString& text);

// Where the lines go instead of stderr (tests); empty: stderr again.
void SetSink(std::function<void(const QString& line)> sink);

}  // namespace DiagnosticLog
