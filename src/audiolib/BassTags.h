#pragma once
// Internal to the audio library: the six tags a stream offers, read with
// TagLib from local files or gathered from an address's metadata, and an
// address's station name, all UTF-8.
// 8-bit tag texts are taken as code page 1251, the player's ANSI code page,
// when they look Cyrillic, and as Latin-1 otherwise.
#include <array>
#include <string>
#include <string_view>

#include "text/CodePage.h"

namespace bassimpl {

// TagStation: the name an address's station gives itself (its ICY name),
// kept apart from the title of what it plays; never a file's.
enum TagField { TagTitle, TagArtist, TagAlbum, TagGenre, TagYear, TagComment, TagStation, TagCount };
using Tags = std::array<std::string, TagCount>;

// "%TITL" ... "%CMNT", "%NAME"; -1 for any other format.
int TagFieldFromFormat(const char* format);

// Tags of a local file (path in the file system's encoding); empty fields
// when the file has none or cannot be read.
Tags ReadFileTags(const std::string& path);

// Network metadata is kept when it is UTF-8, otherwise taken as code page 1251.
using codepage::Cp1251ToUtf8;
using codepage::EightBitToUtf8;
using codepage::IsWellFormedUtf8;
using codepage::TextToUtf8;

// "StreamTitle='Artist - Song';StreamUrl='...';" -> "Artist - Song".
std::string IcyStreamTitle(std::string_view packet);
// One header value ("icy-name") from the "name: value" lines of the ICY headers.
std::string IcyHeader(std::string_view headers, std::string_view name);

}  // namespace bassimpl
