#pragma once
// Text in the player's 8-bit code page (1251, Cyrillic) and UTF-8: tags,
// station metadata and playlist lines made on Windows come as either. Plain
// C++, so that the audio library and the Qt layers share one table.
#include <string>
#include <string_view>

namespace codepage {

// Code page 1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);
bool IsWellFormedUtf8(std::string_view bytes);
// Kept when it is UTF-8, otherwise taken as code page 1251.
std::string TextToUtf8(std::string_view bytes);

}  // namespace codepage
