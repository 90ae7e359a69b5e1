#include "audio/BassTags.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/wavfile.h>
#include <taglib/tag.h>
#include <taglib/tstring.h>

#include <cctype>
#include <cstring>
#include <mutex>

namespace bassimpl {

namespace {

// Code page 1251, bytes 0x80..0xFF. 0x98 is unassigned.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Tag fields are padded with NULs (ID3v1) or end in one (RIFF INFO).
std::string_view UpToNul(const TagLib::ByteVector& data) {
    std::string_view bytes(data.data(), data.size());
    auto nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

TagLib::String Cp1251String(std::string_view bytes) {
    return TagLib::String(Cp1251ToUtf8(bytes), TagLib::String::UTF8);
}

class Id3v1Cp1251 : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return Cp1251String(UpToNul(data)).stripWhiteSpace();
    }
};

class Id3v2Latin1Cp1251 : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return Cp1251String(UpToNul(data));
    }
};

// RIFF INFO has no declared encoding: Windows taggers write the ANSI code
// page, current tools write UTF-8. Well-formed UTF-8 is kept as it is.
class RiffInfoCp1251 : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        std::string_view bytes = UpToNul(data);
        if (IsWellFormedUtf8(bytes))
            return TagLib::String(std::string(bytes), TagLib::String::UTF8);
        return Cp1251String(bytes);
    }
};

void InstallStringHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const Id3v1Cp1251 id3v1;
        static const Id3v2Latin1Cp1251 id3v2;
        static const RiffInfoCp1251 riff;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
        TagLib::RIFF::Info::Tag::setStringHandler(&riff);
    });
}

std::string ToUtf8(const TagLib::String& s) { return s.to8Bit(true); }

}  // namespace

int TagFieldFromFormat(const char* format) {
    static constexpr const char* kFormats[TagCount] = {"%TITL", "%ARTI", "%ALBM",
                                                       "%GNRE", "%YEAR", "%CMNT"};
    if (!format) return -1;
    for (int i = 0; i < TagCount; ++i)
        if (std::strcmp(format, kFormats[i]) == 0) return i;
    return -1;
}

namespace {

// Fills the fields still empty from one tag.
void FillFrom(Tags& tags, const TagLib::Tag& tag) {
    const TagLib::String values[TagCount] = {
        tag.title(), tag.artist(), tag.album(), tag.genre(),
        tag.year() ? TagLib::String::number(static_cast<int>(tag.year())) : TagLib::String(),
        tag.comment()};
    for (int i = 0; i < TagCount; ++i)
        if (tags[i].empty()) tags[i] = ToUtf8(values[i]);
}

// TagLib hands an ID3v1.0 comment (one without a track number) over as
// Latin-1 without asking the string handler. Text that is still one
// character per byte is taken back to its bytes and read as code page 1251;
// for text the handler already decoded this changes nothing.
std::string Id3v1Comment(const TagLib::String& comment) {
    for (auto c : comment)
        if (c > 0xFF) return ToUtf8(comment);
    return Cp1251ToUtf8(comment.stripWhiteSpace().to8Bit(false));
}

}  // namespace

Tags ReadFileTags(const std::string& path) {
    InstallStringHandlers();
    Tags tags;
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull()) return tags;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
        if (mpeg->hasID3v2Tag()) FillFrom(tags, *mpeg->ID3v2Tag());
        if (mpeg->hasAPETag()) FillFrom(tags, *mpeg->APETag());
        if (mpeg->hasID3v1Tag()) {
            const bool commentEmpty = tags[TagComment].empty();
            FillFrom(tags, *mpeg->ID3v1Tag());
            if (commentEmpty) tags[TagComment] = Id3v1Comment(mpeg->ID3v1Tag()->comment());
        }
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file.file())) {
        // A WAV file's main tag is its ID3v2 chunk; RIFF INFO stands beside it.
        if (wav->hasID3v2Tag()) FillFrom(tags, *wav->ID3v2Tag());
        if (wav->hasInfoTag()) FillFrom(tags, *wav->InfoTag());
    } else if (file.tag()) {
        FillFrom(tags, *file.tag());
    }
    return tags;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        AppendUtf8(out, b < 0x80 ? char32_t{b} : char32_t{kCp1251High[b - 0x80]});
    return out;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int extra;
        char32_t c;
        if (b < 0x80) { ++i; continue; }
        if (b >= 0xC2 && b <= 0xDF) { extra = 1; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) { extra = 2; c = b & 0x0F; }
        else if (b >= 0xF0 && b <= 0xF4) { extra = 3; c = b & 0x07; }
        else return false;
        if (i + extra >= bytes.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(bytes[i + k]);
            if ((cb & 0xC0) != 0x80) return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) ||
            (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string TextToUtf8(std::string_view bytes) {
    return IsWellFormedUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

std::string IcyStreamTitle(std::string_view packet) {
    constexpr std::string_view key = "StreamTitle='";
    auto start = packet.find(key);
    if (start == std::string_view::npos) return {};
    start += key.size();
    // The value ends at "';" (titles may contain single quotes), or at the last quote.
    auto end = packet.find("';", start);
    if (end == std::string_view::npos) end = packet.rfind('\'');
    if (end == std::string_view::npos || end < start) return {};
    return std::string(packet.substr(start, end - start));
}

std::string IcyHeader(std::string_view headers, std::string_view name) {
    std::size_t pos = 0;
    while (pos < headers.size()) {
        auto eol = headers.find('\n', pos);
        if (eol == std::string_view::npos) eol = headers.size();
        std::string_view line = headers.substr(pos, eol - pos);
        pos = eol + 1;
        auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view key = line.substr(0, colon);
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        if (!same) continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
        return std::string(value);
    }
    return {};
}

}  // namespace bassimpl
