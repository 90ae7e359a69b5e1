#pragma once
// The pieces of the skin description that are pure text rules: cutting a
// field list, reading a number field, and what a colour or style field means.
#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace SkinFields {

// Exactly ten fields: missing ones are empty, anything after the tenth comma
// is dropped. Blanks are kept.
QStringList Split(const QString& value);

// A 32-bit signed number: leading spaces, an optional sign, then decimal
// digits or hexadecimal digits after "$", "x", "X", "0x" or "0X"; nothing may
// follow the digits. Returns false when the text is not such a number.
bool TryNumber(const QString& text, std::int32_t& value);
// As TryNumber, but throws AppError "'<text>' is not a valid integer value".
std::int32_t Number(const QString& text);

// The largest width or height of the window or of a component: a skin's
// sizes turn straight into pictures of that size, so anything larger is
// refused rather than allowed to take gigabytes.
inline constexpr std::int32_t kMaxSize = 8192;
// A width or height field: a number as Number, at most kMaxSize; a larger
// one throws Number's error for a bad value.
std::int32_t Size(const QString& text);

// A colour field 0x00BBGGRR: red in the low byte.
QColor Colour(std::int32_t value);

// A style field: 0 bold, 1 italic, 2 underline, 3 strike-out, any other
// non-negative value plain; a negative value keeps the font as it is.
void ApplyStyle(QFont& font, std::int32_t style);

// The window size while the playlist part is hidden, from the two numbers of
// the collapsed-size key and the full size.
QSize CollapsedSize(std::int32_t w, std::int32_t h, int fullWidth, int fullHeight);

}  // namespace SkinFields
