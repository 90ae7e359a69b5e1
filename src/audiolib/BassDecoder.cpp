#include "audiolib/BassDecoder.h"

#include "audiolib/AudioTypes.h"
#include "audiolib/BassFileScan.h"
#include "audiolib/BassLog.h"
#include "audiolib/FfmpegCalls.h"

extern "C" {
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace bassimpl {

namespace {

// FFmpeg's calls, once a location has loaded it (every call below is made
// only for a decoder that FFmpeg opened, or from FFmpeg itself).
const FfmpegLibrary& Ff() { return *LoadedFfmpeg(); }

// A packet run this long without one decodable packet means the data is not audio.
constexpr int kMaxBadPackets = 200;
// How often (in packets) an address's metadata is looked at again.
constexpr int kTagPollPackets = 16;
// An address is probed briefly: a live stream delivers in real time, so the
// default analysis (seconds of audio) would hold back the first sound.
constexpr std::int64_t kUrlProbeBytes = 32 * 1024;
constexpr std::int64_t kUrlAnalyzeMicroseconds = 250'000;

// FFmpeg says only "I/O error" for a refused certificate; its own message
// names it. While a thread connects, its last error message is kept for
// that. FFmpeg's messages go to the library's log when it takes them;
// otherwise nothing is printed, and decoding (where broken files report
// error after error) formats nothing.
thread_local char lastLogError[256];
thread_local bool keepingErrors = false;

// The log's level of an FFmpeg message.
int LogLevelOf(int ffmpegLevel) {
    if (ffmpegLevel <= AV_LOG_ERROR) return BASS_LOG_ERROR;
    if (ffmpegLevel <= AV_LOG_WARNING) return BASS_LOG_WARNING;
    return BASS_LOG_DEBUG;
}

// FFmpeg hands a callback every message, its packet-by-packet detail too:
// what is above its level (FollowLogLevel) is dropped first.
void FfmpegMessage(void* avcl, int level, const char* format, va_list args) {
    if (level > Ff().av_log_get_level()) return;
    const bool keep = level <= AV_LOG_ERROR && keepingErrors;
    const bool log = LogWanted(LogLevelOf(level));
    if (!keep && !log) return;
    char line[sizeof lastLogError];
    int prefix = 1;
    Ff().av_log_format_line(avcl, level, format, args, line, sizeof line, &prefix);
    if (keep) std::memcpy(lastLogError, line, sizeof line);
    if (!log) return;
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    if (n > 0) Log(LogLevelOf(level), "ffmpeg: %s", line);
}

bool LastErrorNamesCertificate() {
    std::string text(lastLogError);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("certificate") != std::string::npos;
}

std::mutex certificateMutex;
std::string& TrustedCertificateFile() {
    static std::string path;
    return path;
}
// What the output can play. Beyond these a header is lying, and believing it
// would size buffers by it (a rate of 2^31 Hz asks for gigabytes).
constexpr int kMaxRate = 768000;
constexpr int kMaxChannels = 64;         // the resampler's own limit
constexpr int kMaxBlockBytes = 1 << 20;  // bytes of one sample frame or block

// Closes a descriptor when the open is done with it.
struct FdGuard {
    int fd = -1;
    ~FdGuard() {
        if (fd >= 0) ::close(fd);
    }
};

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void InitFfmpegOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        FollowLogLevel();
        Ff().av_log_set_callback(&FfmpegMessage);
        Ff().avformat_network_init();
    });
}

std::string DictValue(const AVDictionary* dict, const char* key) {
    const AVDictionaryEntry* e = Ff().av_dict_get(dict, key, nullptr, 0);
    return e && e->value ? std::string(e->value) : std::string();
}

// The six tags from FFmpeg's metadata (a container's, or the comments of an
// Ogg link, which a chained file or station sends anew with each song).
Tags TagsFrom(const AVDictionary* meta) {
    Tags tags;
    tags[TagTitle] = DictValue(meta, "title");
    tags[TagArtist] = DictValue(meta, "artist");
    tags[TagAlbum] = DictValue(meta, "album");
    tags[TagGenre] = DictValue(meta, "genre");
    tags[TagYear] = DictValue(meta, "date");
    if (tags[TagYear].empty()) tags[TagYear] = DictValue(meta, "year");
    tags[TagComment] = DictValue(meta, "comment");
    if (tags[TagComment].empty()) tags[TagComment] = DictValue(meta, "description");
    return tags;
}

// A station shows one line, as its stream titles read: "Artist - Title".
Tags StationTags(Tags tags) {
    if (!tags[TagArtist].empty() && !tags[TagTitle].empty())
        tags[TagTitle] = tags[TagArtist] + " - " + tags[TagTitle];
    return tags;
}

// The leading number of a header such as "icy-br: 128" or "128,128"; 0 if none.
int LeadingNumber(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (value > 100000) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The demuxer a server's content type names; null when it names none of
// them (the data is probed then). Probing a live MP3 stream that starts in
// the middle of a frame needs tens of kilobytes, seconds of a station.
const AVInputFormat* FormatForContentType(std::string type) {
    type = type.substr(0, type.find(';'));
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    struct Entry {
        const char* type;
        const char* format;
    };
    static constexpr Entry kTypes[] = {
        {"audio/mpeg", "mp3"}, {"audio/mp3", "mp3"},    {"audio/x-mpeg", "mp3"}, {"application/ogg", "ogg"},
        {"audio/ogg", "ogg"},  {"audio/vorbis", "ogg"}, {"audio/x-ogg", "ogg"},  {"audio/aac", "aac"},
        {"audio/aacp", "aac"}, {"audio/x-aac", "aac"},
    };
    for (const Entry& e : kTypes)
        if (type == e.type) return Ff().av_find_input_format(e.format);
    return nullptr;
}

}  // namespace

void FollowLogLevel() {
    // Not loaded yet, the level is set when it is.
    if (!LoadedFfmpeg()) return;
    Ff().av_log_set_level(LogWanted(BASS_LOG_DEBUG)     ? AV_LOG_VERBOSE
                          : LogWanted(BASS_LOG_WARNING) ? AV_LOG_WARNING
                                                        : AV_LOG_ERROR);
}

// A location that does not open, and why, for the log; always false.
bool Decoder::Refused(const char* reason, int rc) const {
    if (!LogWanted(BASS_LOG_WARNING)) return false;
    char detail[AV_ERROR_MAX_STRING_SIZE] = "";
    if (rc != 0 && LoadedFfmpeg())
        Ff().av_strerror(rc, detail, sizeof detail);
    else if (rc != 0)  // a system error (the file's) before FFmpeg was needed
        std::snprintf(detail, sizeof detail, "%s", std::strerror(AVUNERROR(rc)));
    Log(BASS_LOG_WARNING, "%s не открылся: %s%s%s%s", ShownLocation(location_).c_str(), reason,
        rc != 0 ? " (" : "", detail, rc != 0 ? ")" : "");
    return false;
}

const char* FailureText(Failure failure) {
    switch (failure) {
        case Failure::None:
            return "";
        case Failure::Unreachable:
            return "станция недоступна";
        case Failure::NoAnswer:
            return "станция не отвечает";
        case Failure::Certificate:
            return "сертификат станции отклонён";
        case Failure::ErrorAnswer:
            return "станция ответила ошибкой";
        case Failure::NotAudio:
            return "в потоке нет звука";
        case Failure::Lost:
            return "связь со станцией потеряна";
    }
    return "";
}

void SetTrustedCertificateFile(const std::string& path) {
    std::lock_guard lk(certificateMutex);
    TrustedCertificateFile() = path;
}

Decoder::Decoder() = default;

Decoder::~Decoder() { Release(); }

void Decoder::Release() {
    if (!LoadedFfmpeg()) return;  // nothing of FFmpeg's was made
    Ff().swr_free(&swr_);
    Ff().av_frame_free(&frame_);
    Ff().av_packet_free(&packet_);
    Ff().avcodec_free_context(&codec_);
    Ff().avformat_close_input(&fmt_);
    Ff().avio_closep(&io_);  // an address's connection is the decoder's own
}

bool Decoder::Reconnect() {
    if (!url_ || cancel_.load(std::memory_order_relaxed)) return false;
    const int rate = rate_, channels = channels_;
    Release();
    flushing_ = drained_ = finished_ = false;
    badPackets_ = 0;
    trimTarget_ = -1;
    if (!Open(location_, true)) return false;
    rate_ = rate;
    channels_ = channels;
    return true;
}

// Connects to the address (the options are the connection's) and hands the
// connection to the container; `format` is what its content type names.
bool Decoder::ConnectAddress(const std::string& url, AVDictionary* options, const AVInputFormat*& format) {
    AVDictionary* ioOptions = nullptr;
    Ff().av_dict_copy(&ioOptions, options, 0);
    ArmDeadline();
    lastLogError[0] = '\0';
    keepingErrors = true;
    const int rc = Ff().avio_open2(&io_, url.c_str(), AVIO_FLAG_READ, &fmt_->interrupt_callback, &ioOptions);
    keepingErrors = false;
    Ff().av_dict_free(&ioOptions);
    if (rc < 0) {
        connectError_ = rc;
        FailedWith(rc);
        return false;
    }
    fmt_->pb = io_;
    fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
    std::uint8_t* type = nullptr;
    if (Ff().av_opt_get(io_, "mime_type", AV_OPT_SEARCH_CHILDREN, &type) >= 0 && type)
        format = FormatForContentType(reinterpret_cast<char*>(type));
    Ff().av_freep(&type);
    return true;
}

// What a failed connect means for the listener.
void Decoder::FailedWith(int rc) {
    if (LastErrorNamesCertificate())
        failure_ = Failure::Certificate;
    else if (rc == AVERROR_EXIT || rc == AVERROR(ETIMEDOUT))
        failure_ = Failure::NoAnswer;
    else if (rc == AVERROR_HTTP_BAD_REQUEST || rc == AVERROR_HTTP_UNAUTHORIZED || rc == AVERROR_HTTP_FORBIDDEN ||
             rc == AVERROR_HTTP_NOT_FOUND || rc == AVERROR_HTTP_OTHER_4XX || rc == AVERROR_HTTP_SERVER_ERROR)
        failure_ = Failure::ErrorAnswer;
    else
        failure_ = Failure::Unreachable;
}

int Decoder::Interrupt(void* self) {
    auto* d = static_cast<Decoder*>(self);
    if (d->cancel_.load(std::memory_order_relaxed)) return 1;
    if (!d->url_) {
        // Called from inside the decoding thread's own reads, so pb is stable here.
        const std::int64_t limit = d->gapLimit_.load(std::memory_order_relaxed);
        return limit != 0 && d->fmt_ && d->fmt_->pb && d->fmt_->pb->pos > limit ? 1 : 0;
    }
    const std::int64_t deadline = d->deadline_.load(std::memory_order_relaxed);
    return deadline != 0 && NowNs() > deadline ? 1 : 0;
}

void Decoder::ArmDeadline() {
    if (url_)
        deadline_.store(NowNs() + std::int64_t{kNetworkTimeoutSeconds} * 1'000'000'000,
                        std::memory_order_relaxed);
}

void Decoder::ArmGapLimit() {
    if (!url_ && fmt_ && fmt_->pb)
        gapLimit_.store(std::max<std::int64_t>(fmt_->pb->pos, 1) + kMaxAudioGapBytes,
                        std::memory_order_relaxed);
}

// Only regular files: a FIFO would block the open, a device never ends. The
// descriptor serves the quick looks at the file's own bytes.
bool Decoder::OpenLocalFile(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Refused("файл не читается", AVERROR(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Refused("это не обычный файл");
    fileSize_ = st.st_size;
    const AudioSpan span = FindAudioSpan(fd, fileSize_);
    audioBegin_ = span.begin;
    audioBytes_ = span.Bytes();
    return true;
}

bool Decoder::PlayableFormat() const {
    const AVCodecParameters* par = fmt_->streams[streamIndex_]->codecpar;
    return par->sample_rate > 0 && par->sample_rate <= kMaxRate && par->ch_layout.nb_channels > 0 &&
           par->ch_layout.nb_channels <= kMaxChannels && par->block_align >= 0 &&
           par->block_align <= kMaxBlockBytes && par->frame_size >= 0 && par->frame_size <= kMaxBlockBytes;
}

// Where FFmpeg only estimates the length (an MPEG file without a
// frame-count header, or one whose header junk hides) or believes a header
// the bytes cannot hold, the frame headers are counted; a chain of Ogg links
// is summed link by link, each at its own rate, and an Opus file loses its
// pre-skip; FLAC and WavPack totals come from their last frame or block.
// Files whose length FFmpeg knows cost only a look at their head and tail.
void Decoder::FindTrueLength(int fd) {
    const char* format = fmt_->iformat ? fmt_->iformat->name : "";
    if (std::strcmp(format, "mp3") == 0) {
        FindMpegLength(fd);
    } else if (std::strcmp(format, "ogg") == 0) {
        const std::int64_t frames = OggFrames(fd, fileSize_, rate_);
        if (frames > 0) containerFrames_ = frames;
    } else if (std::strcmp(format, "flac") == 0) {
        const std::int64_t frames = FlacFrames(fd, AudioSpan{audioBegin_, audioBegin_ + audioBytes_});
        if (frames > 0) containerFrames_ = frames;
    } else if (std::strcmp(format, "wv") == 0) {
        const std::int64_t frames = WavPackFrames(fd, fileSize_);
        if (frames > 0) containerFrames_ = frames;
    } else if (std::strncmp(format, "mov", 3) == 0 && containerFrames_ > 0 &&
               fmt_->streams[streamIndex_]->duration > 0) {
        // FFmpeg applies an edit list's start but decodes on past its end;
        // the track's own duration is the edit list's.
        endFrame_ = containerFrames_;
    }
}

const MpegBounds& Decoder::Bounds(int fd, AudioSpan tagless) {
    if (!bounds_) bounds_ = FindMpegBounds(fd, tagless);
    return *bounds_;
}

const MpegScan& Decoder::Scan(int fd, AudioSpan tagless) {
    if (!scan_) scan_ = ScanMpegFrames(fd, tagless);
    return *scan_;
}

void Decoder::FindMpegLength(int fd) {
    const AudioSpan tagless{audioBegin_, audioBegin_ + audioBytes_};
    const MpegBounds bounds = Bounds(fd, tagless);
    if (bounds.firstFrame < 0 || bounds.rate <= 0 || bounds.lowestKbps <= 0) return;
    // Bytes before the first frame and after the last carry no sound.
    audioBegin_ = bounds.firstFrame;
    audioBytes_ = bounds.Bytes();
    // Where FFmpeg looked for an info frame (right after the tags).
    const InfoFrame info =
        bounds.firstFrame == tagless.begin ? ReadInfoFrame(fd, fileSize_, tagless.begin) : InfoFrame{};
    if (fmt_->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE && containerFrames_ > 0) {
        // FFmpeg's count from the info frame includes what the decoder cuts.
        const std::int64_t trim = info.startSkip + info.endSkip;
        if (trim > 0 && trim < containerFrames_) containerFrames_ -= trim;
        const long double most = static_cast<long double>(bounds.Bytes()) * 8 * rate_ /
                                 (static_cast<long double>(bounds.lowestKbps) * 1000);
        if (static_cast<long double>(containerFrames_) <= most) return;
        // A count beyond what the bytes hold at the lowest bit rate seen is not believed.
    }
    const MpegScan scan = Scan(fd, tagless);
    if (scan.frames <= 0 || scan.rate <= 0) return;
    std::int64_t frames = scan.frames;
    // The info frame FFmpeg found is its header, not audio.
    if (info.counted) frames -= info.samples + info.startSkip;
    if (frames > 0) containerFrames_ = Ff().av_rescale(frames, rate_, scan.rate);
}

// A file named as MPEG audio whose frames start right after its tags, with
// the encoder's header counting its frames and their bytes, all of them
// there, goes to libmpg123, which makes the same cuts as FFmpeg; MpegDecoder
// checks that it would decode the very length FFmpeg would. Any other file
// (junk before the frames, a header that a cut or an appended file made
// wrong, no header at all) is FFmpeg's, with its own ways of reading such files.
bool Decoder::OpenMpeg(int fd) {
    if (!IsMpegAudioName(location_)) return false;
    const AudioSpan tagless{audioBegin_, audioBegin_ + audioBytes_};
    const MpegBounds bounds = Bounds(fd, tagless);
    if (bounds.firstFrame != audioBegin_ || bounds.rate <= 0 || bounds.lowestKbps <= 0) return false;
    const InfoFrame info = ReadInfoFrame(fd, fileSize_, bounds.firstFrame);
    if (!info.counted || !info.gaplessTag || info.frameCount <= 0 || info.streamBytes != bounds.Bytes())
        return false;
    // The header's count must be the frames that are there, the info frame aside.
    const MpegScan& scan = Scan(fd, tagless);
    if (!scan.complete || scan.rate != bounds.rate ||
        scan.frames - info.samples != info.frameCount * info.samples)
        return false;
    const std::int64_t frames = info.frameCount * info.samples - info.startSkip - info.endSkip;
    auto mpeg = std::make_unique<MpegDecoder>();
    if (!mpeg->Open(fd, bounds.firstFrame, bounds.end, bounds.rate, frames)) return false;
    mpeg_ = std::move(mpeg);
    rate_ = link_.rate = mpeg_->Rate();
    channels_ = link_.channels = mpeg_->Channels();
    containerFrames_ = frames;
    audioBegin_ = bounds.firstFrame;
    audioBytes_ = bounds.Bytes();
    seekable_ = true;
    return true;
}

bool Decoder::Open(const std::string& location, bool url) {
    url_ = url;
    location_ = location;
    FdGuard file;
    if (!url && !OpenLocalFile(location, file.fd)) return false;
    if (!url && OpenMpeg(file.fd)) return true;
    if (!LoadFfmpeg()) return Refused("декодер FFmpeg не загрузился");
    InitFfmpegOnce();
    fmt_ = Ff().avformat_alloc_context();
    if (!fmt_) return Refused("нет памяти");
    fmt_->interrupt_callback.callback = &Decoder::Interrupt;
    fmt_->interrupt_callback.opaque = this;

    AVDictionary* opts = nullptr;
    std::string target;
    if (url) {
        target = location;
        Ff().av_dict_set(&opts, "protocol_whitelist", "http,https,tcp,tls", 0);
        const std::string timeoutUs = std::to_string(std::int64_t{kNetworkTimeoutSeconds} * 1'000'000);
        Ff().av_dict_set(&opts, "timeout", timeoutUs.c_str(), 0);
        Ff().av_dict_set(&opts, "rw_timeout", timeoutUs.c_str(), 0);
        Ff().av_dict_set(&opts, "icy", "1", 0);
        Ff().av_dict_set(&opts, "reconnect", "0", 0);
        // FFmpeg leaves certificates unchecked unless asked.
        Ff().av_dict_set(&opts, "tls_verify", "1", 0);
        {
            std::lock_guard lk(certificateMutex);
            if (!TrustedCertificateFile().empty())
                Ff().av_dict_set(&opts, "ca_file", TrustedCertificateFile().c_str(), 0);
        }
        fmt_->probesize = kUrlProbeBytes;
        fmt_->format_probesize = kUrlProbeBytes;
        fmt_->max_analyze_duration = kUrlAnalyzeMicroseconds;
    } else {
        // The "file:" prefix keeps a name such as "HTTP://x.mp3" a file name.
        target = "file:" + location;
        Ff().av_dict_set(&opts, "protocol_whitelist", "file", 0);
    }
    Ff().av_dict_set(&opts, "format_whitelist", FormatWhitelist().c_str(), 0);

    const AVInputFormat* format = nullptr;
    failure_ = Failure::None;
    if (url && !ConnectAddress(target, opts, format)) {
        Ff().av_dict_free(&opts);
        return Refused(FailureText(failure_), connectError_);
    }
    ArmDeadline();
    const int opened = Ff().avformat_open_input(&fmt_, target.c_str(), format, &opts);
    Ff().av_dict_free(&opts);
    if (opened < 0) {  // fmt_ was freed and set to null
        if (url) failure_ = Failure::NotAudio;
        return Refused("формат не распознан", opened);
    }
    if (url) failure_ = Failure::NotAudio;  // until it is known to hold audio
    // The header is read; from here on the search for audio is bounded.
    ArmGapLimit();
    if (const int rc = Ff().avformat_find_stream_info(fmt_, nullptr); rc < 0)
        return Refused("поток не читается", rc);

    const AVCodec* codec = nullptr;
    streamIndex_ = Ff().av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || !codec) return Refused("нет звука, который можно декодировать");
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = fmt_->streams[streamIndex_];
    if (!PlayableFormat()) return Refused("формат не поддерживается");

    codec_ = Ff().avcodec_alloc_context3(codec);
    if (!codec_ || Ff().avcodec_parameters_to_context(codec_, st->codecpar) < 0)
        return Refused("декодер не создан");
    codec_->pkt_timebase = st->time_base;
    endAtGranule_ = !url && codec_->codec_id == AV_CODEC_ID_VORBIS && fmt_->iformat &&
                    std::strcmp(fmt_->iformat->name, "ogg") == 0;
    if (endAtGranule_) codec_->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    if (const int rc = Ff().avcodec_open2(codec_, codec, nullptr); rc < 0)
        return Refused("декодер не открылся", rc);

    rate_ = codec_->sample_rate;
    const int sourceChannels = codec_->ch_layout.nb_channels;
    if (rate_ <= 0 || rate_ > kMaxRate || sourceChannels <= 0 || sourceChannels > kMaxChannels)
        return Refused("частота или число каналов вне пределов");
    channels_ = sourceChannels > 2 ? 2 : sourceChannels;
    link_.rate = rate_;
    link_.channels = channels_;
    if (url_) firstLinkTags_ = StationTags(TagsFrom(st->metadata));

    startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        containerFrames_ = Ff().av_rescale_q(st->duration, st->time_base, AVRational{1, rate_});
    else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
        containerFrames_ = Ff().av_rescale(fmt_->duration, rate_, AV_TIME_BASE);
    if (fmt_->pb) {
        if (url_) {
            const std::int64_t size = Ff().avio_size(fmt_->pb);
            fileSize_ = audioBytes_ = size >= 0 ? size : -1;
        }
        seekable_ = (fmt_->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
    }
    if (!url_) FindTrueLength(file.fd);
    if (endAtGranule_ && containerFrames_ > 0) endFrame_ = containerFrames_;

    packet_ = Ff().av_packet_alloc();
    frame_ = Ff().av_frame_alloc();
    if (!packet_ || !frame_) return Refused("нет памяти");
    if (url_) PollStreamTags();
    const std::int64_t codecBits = codec_->bit_rate > 0 ? codec_->bit_rate : st->codecpar->bit_rate;
    if (codecBits > 0 && codecBits < std::int64_t{100'000'000})
        nominalKbps_ = static_cast<int>((codecBits + 500) / 1000);
    if (url_ && fmt_->pb) {
        std::uint8_t* value = nullptr;
        if (Ff().av_opt_get(fmt_->pb, "icy_metadata_headers", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
            const int announced = LeadingNumber(IcyHeader(reinterpret_cast<char*>(value), "icy-br"));
            if (announced > 0) nominalKbps_ = announced;
        }
        Ff().av_freep(&value);
    }
    failure_ = Failure::None;
    return true;
}

bool Decoder::SetupResampler() {
    AVChannelLayout inLayout{};
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame_->ch_layout.nb_channels <= 0)
        Ff().av_channel_layout_default(&inLayout, frame_->ch_layout.nb_channels > 0
                                                      ? frame_->ch_layout.nb_channels
                                                      : codec_->ch_layout.nb_channels);
    else if (Ff().av_channel_layout_copy(&inLayout, &frame_->ch_layout) < 0)
        return false;
    AVChannelLayout outLayout{};
    Ff().av_channel_layout_default(&outLayout, channels_);
    Ff().swr_free(&swr_);
    int rc = Ff().swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_S16, rate_, &inLayout,
                                      static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0,
                                      nullptr);
    swrInRate_ = frame_->sample_rate;
    swrInFormat_ = frame_->format;
    swrInChannels_ = inLayout.nb_channels;
    swrInMask_ = inLayout.order == AV_CHANNEL_ORDER_NATIVE ? inLayout.u.mask : 0;
    Ff().av_channel_layout_uninit(&inLayout);
    Ff().av_channel_layout_uninit(&outLayout);
    if (rc < 0 || Ff().swr_init(swr_) < 0) {
        Ff().swr_free(&swr_);
        return false;
    }
    return true;
}

// Converts frame_ (or, once drained, what the resampler still holds) into out_.
bool Decoder::ConvertFrame(const std::int16_t*& data, int& frames) {
    const int inSamples = drained_ ? 0 : frame_->nb_samples;
    const int capacity = Ff().swr_get_out_samples(swr_, inSamples);
    if (capacity <= 0) return false;
    if (out_.size() < static_cast<std::size_t>(capacity) * channels_)
        out_.resize(static_cast<std::size_t>(capacity) * channels_);
    auto* outPtr = reinterpret_cast<std::uint8_t*>(out_.data());
    const int got = Ff().swr_convert(
        swr_, &outPtr, capacity, drained_ ? nullptr : const_cast<const std::uint8_t**>(frame_->extended_data),
        inSamples);
    if (got <= 0) return false;
    data = out_.data();
    frames = got;
    return true;
}

bool Decoder::Next(const std::int16_t*& data, int& frames) {
    if (!NextBlock(data, frames)) return false;
    if (endFrame_ >= 0) {
        if (nextFrame_ >= endFrame_) {
            finished_ = true;
            return false;
        }
        frames = static_cast<int>(std::min<std::int64_t>(frames, endFrame_ - nextFrame_));
    }
    nextFrame_ += frames;
    return true;
}

bool Decoder::NextBlock(const std::int16_t*& data, int& frames) {
    if (mpeg_) return !finished_ && !cancel_.load(std::memory_order_relaxed) && mpeg_->Next(data, frames);
    if (finished_ || !codec_) return false;
    for (;;) {
        if (cancel_.load(std::memory_order_relaxed)) return false;
        if (drained_) {
            // Whatever the resampler still holds, then the end.
            if (swr_ && ConvertFrame(data, frames)) return true;
            finished_ = true;
            return false;
        }
        const int rc = Ff().avcodec_receive_frame(codec_, frame_);
        if (rc == 0) {
            if (frame_->nb_samples <= 0) continue;
            if (!swr_ || frame_->sample_rate != swrInRate_ || frame_->format != swrInFormat_ ||
                frame_->ch_layout.nb_channels != swrInChannels_ ||
                (frame_->ch_layout.order == AV_CHANNEL_ORDER_NATIVE &&
                 frame_->ch_layout.u.mask != swrInMask_)) {
                if (!SetupResampler()) continue;
            }
            NoteLinkFormat();
            std::int64_t skip = 0;
            if (trimTarget_ >= 0) {
                const std::int64_t pts = frame_->best_effort_timestamp;
                if (pts != AV_NOPTS_VALUE) {
                    const std::int64_t first = Ff().av_rescale_q(
                        pts - startPts_, fmt_->streams[streamIndex_]->time_base, AVRational{1, rate_});
                    skip = trimTarget_ - first;
                }
            }
            const int startSkip = endAtGranule_ ? ManualStartSkip() : 0;
            if (!ConvertFrame(data, frames)) continue;
            if (startSkip > 0) {
                if (startSkip >= frames) continue;
                data += startSkip * channels_;
                frames -= startSkip;
            }
            if (trimTarget_ >= 0) {
                if (skip >= frames) continue;  // still before the seek target
                trimTarget_ = -1;
                if (skip > 0) {
                    data += skip * channels_;
                    frames -= static_cast<int>(skip);
                }
            }
            Ff().av_frame_unref(frame_);
            return true;
        }
        if (rc == AVERROR_EOF) {
            drained_ = true;
            continue;
        }
        if (rc != AVERROR(EAGAIN)) {
            finished_ = true;
            return false;
        }
        if (flushing_) {  // the codec wants input that will never come
            drained_ = true;
            continue;
        }
        ArmDeadline();
        const int read = Ff().av_read_frame(fmt_, packet_);
        if (read < 0) {
            // End of data, a read error or a timeout: drain what the codec holds.
            flushing_ = true;
            Ff().avcodec_send_packet(codec_, nullptr);
            continue;
        }
        ArmGapLimit();
        if (url_ && ++packetsSincePoll_ >= kTagPollPackets) PollStreamTags();
        if (packet_->stream_index == streamIndex_) {
            TakeLinkComments();
            if (Ff().avcodec_send_packet(codec_, packet_) < 0) {
                if (++badPackets_ > kMaxBadPackets) {
                    Ff().av_packet_unref(packet_);
                    finished_ = true;
                    return false;
                }
            } else {
                badPackets_ = 0;
            }
        }
        Ff().av_packet_unref(packet_);
    }
}

// The first packet of a new Ogg link carries the link's comments. The first
// link's came with the header already (and a file's are read with its tags).
void Decoder::TakeLinkComments() {
    if (nextFrame_ == 0) return;
    std::size_t size = 0;
    const std::uint8_t* data = Ff().av_packet_get_side_data(packet_, AV_PKT_DATA_METADATA_UPDATE, &size);
    if (!data) return;
    AVDictionary* dict = nullptr;
    if (Ff().av_packet_unpack_dictionary(data, size, &dict) >= 0) {
        Tags tags = TagsFrom(dict);
        if (url_) tags = StationTags(std::move(tags));
        if (tags != Tags{} && (!link_.hasTags || tags != link_.tags)) {
            link_.tags = std::move(tags);
            link_.hasTags = true;
            link_.startFrame = nextFrame_;
            ++linkVersion_;
        }
    }
    Ff().av_dict_free(&dict);
}

// A decoded frame at another rate or channel count: a new link sounds from here.
void Decoder::NoteLinkFormat() {
    const int channels =
        frame_->ch_layout.nb_channels > 0 ? std::min(frame_->ch_layout.nb_channels, 2) : link_.channels;
    if (frame_->sample_rate == link_.rate && channels == link_.channels) return;
    link_.rate = frame_->sample_rate;
    link_.channels = channels;
    link_.startFrame = nextFrame_;
    ++linkVersion_;
}

bool Decoder::Seek(std::int64_t frame) {
    if (mpeg_) {
        if (frame < 0 || !mpeg_->Seek(frame)) return false;
        finished_ = false;
        nextFrame_ = frame;
        return true;
    }
    if (!fmt_ || !codec_ || !seekable_ || frame < 0) return false;
    AVStream* st = fmt_->streams[streamIndex_];
    const std::int64_t ts = Ff().av_rescale_q(frame, AVRational{1, rate_}, st->time_base) + startPts_;
    ArmDeadline();
    gapLimit_.store(0, std::memory_order_relaxed);  // the seek reads from elsewhere
    const bool moved = Ff().av_seek_frame(fmt_, streamIndex_, ts, AVSEEK_FLAG_BACKWARD) >= 0;
    ArmGapLimit();
    if (!moved) return false;
    Ff().avcodec_flush_buffers(codec_);
    Ff().swr_free(&swr_);
    flushing_ = drained_ = finished_ = false;
    badPackets_ = 0;
    trimTarget_ = frame;
    nextFrame_ = frame;
    return true;
}

// The start of a stream that the container says to skip (the side data that
// FFmpeg leaves to the caller when asked to); its end cut is ignored.
int Decoder::ManualStartSkip() const {
    const AVFrameSideData* side = Ff().av_frame_get_side_data(frame_, AV_FRAME_DATA_SKIP_SAMPLES);
    if (!side || side->size < 4) return 0;
    const std::uint32_t skip = AV_RL32(side->data);
    return skip > static_cast<std::uint32_t>(kMaxBlockBytes) ? 0 : static_cast<int>(skip);
}

void Decoder::PollStreamTags() {
    packetsSincePoll_ = 0;
    Tags next = TagsFrom(fmt_->metadata);
    // A station's first Ogg link: its comments came with the header.
    for (int i = 0; i < TagCount; ++i)
        if (next[i].empty()) next[i] = firstLinkTags_[i];

    if (fmt_->pb) {
        std::uint8_t* value = nullptr;
        if (Ff().av_opt_get(fmt_->pb, "icy_metadata_headers", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
            const std::string headers(reinterpret_cast<char*>(value));
            next[TagStation] = TextToUtf8(IcyHeader(headers, "icy-name"));
            if (next[TagGenre].empty()) next[TagGenre] = TextToUtf8(IcyHeader(headers, "icy-genre"));
            if (next[TagComment].empty())
                next[TagComment] = TextToUtf8(IcyHeader(headers, "icy-description"));
        }
        Ff().av_freep(&value);
        if (Ff().av_opt_get(fmt_->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value)
            lastIcyPacket_ = reinterpret_cast<char*>(value);
        Ff().av_freep(&value);
        // The title announced in the stream wins over a link's own.
        const std::string streamTitle = TextToUtf8(IcyStreamTitle(lastIcyPacket_));
        if (!streamTitle.empty()) next[TagTitle] = streamTitle;
    }
    if (next != tags_) {
        tags_ = std::move(next);
        ++tagsVersion_;
    }
}

}  // namespace bassimpl
