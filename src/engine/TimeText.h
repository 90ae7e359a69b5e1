#pragma once
// The time texts of the main window's clock. A number of seconds is shown as
// a time of day: a negative count shows its absolute value and 24 hours or
// more wrap around the day. The texts are plain ASCII, so the clock can
// format them into a small buffer and compare before it builds a string.
#include <QString>
#include <cstdint>

namespace TimeText {

// Room for any text written by Format (six characters under ten hours).
constexpr int kBufferSize = 16;

// Long form "hnn:ss" (hours without a leading zero, then minutes and seconds
// with two digits each: 3725 s gives "102:05"); short form "nn:ss " (minutes
// and seconds with two digits each and one trailing space: 59 s gives
// "00:59 "). Writes into buffer (kBufferSize chars) and returns the length.
int Format(char* buffer, std::int64_t seconds, bool longForm);
QString Format(std::int64_t seconds, bool longForm);

// The clock's choice: the long form for tracks of an hour or more.
inline bool UseLongForm(std::int32_t trackSeconds) { return trackSeconds >= 3600; }

// The seek bar's percent for a position in a track, both in whole seconds:
// position x 100 / length rounded to nearest, halves to even. A length of 0
// (a track shorter than half a second) gives 0 instead of dividing by zero,
// and failure values (negative lengths or positions) keep the result in the
// bar's range 0..100, which the settings store for resuming.
std::int32_t SeekPercentOf(std::int32_t position, std::int32_t length);

// Writes the decimal digits of value (with a leading "-" when negative) and
// returns the length; buffer holds at least 24 chars.
int FormatInt(char* buffer, std::int64_t value);

}  // namespace TimeText
