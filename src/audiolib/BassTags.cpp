#include "audiolib/BassTags.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/tstring.h>
#include <taglib/wavfile.h>

namespace bassimpl {

namespace {

// Tag fields are padded with NULs (ID3v1) or end in one (RIFF INFO).
std::string_view UpToNul(const TagLib::ByteVector& data) {
    std::string_view bytes(data.data(), data.size());
    auto nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

TagLib::String EightBitString(std::string_view bytes) {
    return TagLib::String(EightBitToUtf8(bytes), TagLib::String::UTF8);
}

class Id3v1EightBit : public TagLib::ID3v1::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return EightBitString(UpToNul(data)).stripWhiteSpace();
    }
};

class Id3v2Latin1EightBit : public TagLib::ID3v2::Latin1StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        return EightBitString(UpToNul(data));
    }
};

// RIFF INFO has no declared encoding: Windows taggers write the ANSI code
// page, current tools write UTF-8. Well-formed UTF-8 is kept as it is.
class RiffInfoEightBit : public TagLib::RIFF::Info::StringHandler {
public:
    TagLib::String parse(const TagLib::ByteVector& data) const override {
        std::string_view bytes = UpToNul(data);
        if (IsWellFormedUtf8(bytes)) return TagLib::String(std::string(bytes), TagLib::String::UTF8);
        return EightBitString(bytes);
    }
};

void InstallStringHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        static const Id3v1EightBit id3v1;
        static const Id3v2Latin1EightBit id3v2;
        static const RiffInfoEightBit riff;
        TagLib::ID3v1::Tag::setStringHandler(&id3v1);
        TagLib::ID3v2::Tag::setLatin1StringHandler(&id3v2);
        TagLib::RIFF::Info::Tag::setStringHandler(&riff);
    });
}

std::string ToUtf8(const TagLib::String& s) { return s.to8Bit(true); }

}  // namespace

int TagFieldFromFormat(const char* format) {
    static constexpr const char* kFormats[TagCount] = {"%TITL", "%ARTI", "%ALBM", "%GNRE",
                                                       "%YEAR", "%CMNT", "%NAME"};
    if (!format) return -1;
    for (int i = 0; i < TagCount; ++i)
        if (std::strcmp(format, kFormats[i]) == 0) return i;
    return -1;
}

namespace {

// Fills the fields still empty from one tag.
void FillFrom(Tags& tags, const TagLib::Tag& tag) {
    const TagLib::String values[TagCount] = {
        tag.title(),
        tag.artist(),
        tag.album(),
        tag.genre(),
        tag.year() ? TagLib::String::number(static_cast<int>(tag.year())) : TagLib::String(),
        tag.comment(),
        TagLib::String()};  // a file has no station
    for (int i = 0; i < TagCount; ++i)
        if (tags[i].empty()) tags[i] = ToUtf8(values[i]);
}

// TagLib hands an ID3v1.0 comment (one without a track number) over as
// Latin-1 without asking the string handler. Text that is still one
// character per byte is taken back to its bytes and read as the handler
// reads them; for text the handler already decoded this changes nothing.
std::string Id3v1Comment(const TagLib::String& comment) {
    for (auto c : comment)
        if (c > 0xFF) return ToUtf8(comment);
    return EightBitToUtf8(comment.stripWhiteSpace().to8Bit(false));
}

// What the format's own fields leave empty, from the names TagLib gives
// every format's keys: a year written as "DATE" in an APE tag, a comment
// kept as "DESCRIPTION" (as ffmpeg writes them).
void FillFromProperties(Tags& tags, const TagLib::PropertyMap& properties) {
    struct Key {
        TagField field;
        const char* names[2];
    };
    static constexpr Key kKeys[] = {
        {TagTitle, {"TITLE", nullptr}}, {TagArtist, {"ARTIST", nullptr}},
        {TagAlbum, {"ALBUM", nullptr}}, {TagGenre, {"GENRE", nullptr}},
        {TagYear, {"DATE", "YEAR"}},    {TagComment, {"COMMENT", "DESCRIPTION"}},
    };
    for (const Key& key : kKeys) {
        for (const char* name : key.names) {
            if (!tags[key.field].empty() || !name) continue;
            const auto it = properties.find(name);
            if (it != properties.end() && !it->second.isEmpty()) tags[key.field] = ToUtf8(it->second.front());
        }
    }
    // A full date ("2001-05-03") shows its year, as the year field does.
    std::string& year = tags[TagYear];
    if (year.size() > 4 && std::isdigit(static_cast<unsigned char>(year[0])) && year[4] == '-')
        year.resize(4);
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
    FillFromProperties(tags, file.file()->properties());
    return tags;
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
