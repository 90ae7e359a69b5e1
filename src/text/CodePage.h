#pragma once
// Text in the player's 8-bit code page (1251, Cyrillic), in Latin-1 and in
// UTF-8: tags, station metadata and playlist lines made on Windows come as
// any of them. Plain C++, so that the audio library and the Qt layers share
// one table.
#include <string>
#include <string_view>

namespace codepage {

// Code page 1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);
bool IsWellFormedUtf8(std::string_view bytes);
// Kept when it is UTF-8, otherwise taken as code page 1251.
std::string TextToUtf8(std::string_view bytes);

// Latin-1 bytes to UTF-8; 0x80..0x9F, control codes in Latin-1 that no
// tagger means, are taken as Windows' Western code page (quotes, dashes, €).
std::string Latin1ToUtf8(std::string_view bytes);
// True when 8-bit text reads as Cyrillic in code page 1251 rather than as a
// Western language in Latin-1: a word of three or more Cyrillic letters and
// no Latin ones, or more Cyrillic letters than Latin ones overall.
bool LooksLikeCp1251(std::string_view bytes);
// 8-bit text that declares no code page (ID3v1, ID3v2 Latin-1 frames, RIFF
// INFO): code page 1251 when it looks Russian, Ukrainian or Belarusian,
// otherwise Latin-1.
std::string EightBitToUtf8(std::string_view bytes);

}  // namespace codepage
