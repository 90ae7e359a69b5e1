#include "audiolib/BassCover.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace bassimpl {

namespace {

// Keeps the first picture offered, and the first front cover over it.
class Choice {
public:
    void Offer(const TagLib::ByteVector& data, bool front) {
        if (data.isEmpty() || data.size() > kMaxCoverBytes || (found_ && (haveFront_ || !front))) return;
        bytes_.assign(data.data(), data.size());
        found_ = true;
        haveFront_ = front;
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
    bool found_ = false;
    bool haveFront_ = false;
};

void FromId3v2(TagLib::ID3v2::Tag* tag, Choice& choice) {
    if (!tag) return;
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC"))
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
            choice.Offer(picture->picture(),
                         picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover);
}

void FromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, Choice& choice) {
    for (TagLib::FLAC::Picture* picture : pictures)
        choice.Offer(picture->data(), picture->type() == TagLib::FLAC::Picture::FrontCover);
}

void FromXiph(TagLib::Ogg::XiphComment* tag, Choice& choice) {
    if (tag) FromFlacPictures(tag->pictureList(), choice);
}

// An APE tag's cover item is its file name, a NUL, then the picture.
void FromApe(TagLib::APE::Tag* tag, Choice& choice) {
    if (!tag) return;
    const auto& items = tag->itemListMap();
    for (const char* key : {"COVER ART (FRONT)", "COVER ART (OTHER)"}) {
        const auto it = items.find(key);
        if (it == items.end()) continue;
        const TagLib::ByteVector data = it->second.binaryData();
        const int nul = data.find('\0');
        if (nul >= 0) choice.Offer(data.mid(static_cast<unsigned>(nul) + 1), key[10] == 'F');
    }
}

void FromMp4(TagLib::MP4::Tag* tag, Choice& choice) {
    if (!tag || !tag->contains("covr")) return;
    // MP4 marks no kind of picture: the first is the cover.
    for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
        choice.Offer(art.data(), true);
}

void FromAsf(TagLib::ASF::Tag* tag, Choice& choice) {
    if (!tag || !tag->contains("WM/Picture")) return;
    for (const TagLib::ASF::Attribute& attribute : tag->attribute("WM/Picture")) {
        const TagLib::ASF::Picture picture = attribute.toPicture();
        if (picture.isValid())
            choice.Offer(picture.picture(), picture.type() == TagLib::ASF::Picture::FrontCover);
    }
}

}  // namespace

std::string ReadFrontCover(const std::string& path) {
    TagLib::FileRef ref(path.c_str(), false);
    if (ref.isNull()) return {};
    TagLib::File* file = ref.file();
    Choice choice;
    if (auto* f = dynamic_cast<TagLib::MPEG::File*>(file)) {
        FromId3v2(f->ID3v2Tag(), choice);
        FromApe(f->APETag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file)) {
        FromFlacPictures(f->pictureList(), choice);
        FromXiph(f->xiphComment(), choice);
        FromId3v2(f->ID3v2Tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        FromXiph(f->tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        FromXiph(f->tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::Ogg::FLAC::File*>(file)) {
        FromXiph(f->tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(file)) {
        FromMp4(f->tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::ASF::File*>(file)) {
        FromAsf(f->tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::WavPack::File*>(file)) {
        FromApe(f->APETag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::APE::File*>(file)) {
        FromApe(f->APETag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::MPC::File*>(file)) {
        FromApe(f->APETag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        FromId3v2(f->ID3v2Tag(), choice);
    } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        FromId3v2(f->tag(), choice);
    }
    return choice.Take();
}

}  // namespace bassimpl
