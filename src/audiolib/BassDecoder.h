#pragma once
// Internal to the audio library: one decoding pipeline that turns a file or
// an "http://" or "https://" address into interleaved 16-bit PCM at the
// stream's own rate. Streams with more than two channels are mixed down to
// stereo. MPEG audio files whose encoder's header gives their exact length
// are decoded with libmpg123 (MpegDecoder); everything else with FFmpeg,
// whose libraries are loaded the first time such a location opens. Used by
// a stream's decoder thread, and by the benchmarks to time the decoding path.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiolib/BassFileScan.h"
#include "audiolib/BassMpegDecoder.h"
#include "audiolib/BassTags.h"

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace bassimpl {

// Why an address could not be opened, or went quiet for good.
enum class Failure { None, Unreachable, NoAnswer, Certificate, ErrorAnswer, NotAudio, Lost };
// The reason as the player shows it (UTF-8); empty for None.
const char* FailureText(Failure failure);

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Opens a local file (url false) or an http address (url true). False when
    // the location holds no decodable audio or cannot be reached in time.
    bool Open(const std::string& location, bool url);

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }
    // Length announced by the container, in frames; -1 when unknown.
    std::int64_t ContainerFrames() const { return containerFrames_; }
    // File size in bytes (for an address the announced content length); -1 when unknown.
    std::int64_t FileSize() const { return fileSize_; }
    // The bytes of audio data: a file without its ID3v2, ID3v1 and APE tags,
    // and for MPEG audio only the frames, without junk before the first or
    // after the last (an address: as FileSize).
    std::int64_t AudioBytes() const { return audioBytes_; }
    bool Seekable() const { return seekable_; }
    // Nominal bit rate in kbit/s: an address's "icy-br", else the codec's; 0 when unknown.
    int NominalKbps() const { return nominalKbps_; }
    // True when libmpg123, not FFmpeg, decodes the open file.
    bool WithoutFfmpeg() const { return mpeg_ != nullptr; }

    // Decodes the next block: data points at `frames` interleaved frames that
    // stay valid until the next call. False at the end of the stream, on a
    // read error, or after Cancel.
    bool Next(const std::int16_t*& data, int& frames);

    // Positions the decoder so that the next frame returned is `frame`.
    bool Seek(std::int64_t frame);

    // An address without a length (a station): its data ending means the
    // connection ended, not the stream.
    bool Endless() const { return url_ && fileSize_ < 0; }
    // Connects to the same address again, after its connection ended or
    // stalled; what it returns keeps the rate and channels of the first
    // connection (the resampler converts if the station changed them).
    bool Reconnect();

    // Why the last Open or Reconnect of an address failed.
    Failure LastFailure() const { return failure_; }

    // Thread-safe: any blocking read fails at once from now on.
    void Cancel() { cancel_.store(true); }

    // For addresses: the newest tags (FFmpeg metadata and ICY); `version`
    // changes whenever they change. Call from the decoding thread.
    const Tags& CurrentTags() const { return tags_; }
    unsigned TagsVersion() const { return tagsVersion_; }

    // The part of the stream being decoded (a chained Ogg file's or station's
    // link): its comments, and its own rate and channels (at most two),
    // which the stream's PCM keeps to the first link's. `LinkVersion`
    // changes with each new link. Call from the decoding thread.
    struct Link {
        std::int64_t startFrame = 0;  // the first frame Next returns of it
        Tags tags;
        bool hasTags = false;  // its comments came in the stream (not with the header)
        int rate = 0;
        int channels = 0;
    };
    const Link& CurrentLink() const { return link_; }
    unsigned LinkVersion() const { return linkVersion_; }

private:
    static int Interrupt(void* self);
    bool ConnectAddress(const std::string& url, AVDictionary* options, const AVInputFormat*& format);
    void ArmDeadline();
    void ArmGapLimit();
    bool OpenLocalFile(const std::string& path, int& fd);
    bool OpenMpeg(int fd);
    // An MPEG file's frame bounds and frame count in the span without its
    // tags, each looked for once per open whichever decoder takes the file.
    const MpegBounds& Bounds(int fd, AudioSpan tagless);
    const MpegScan& Scan(int fd, AudioSpan tagless);
    // Tells the log why the location does not open (rc: FFmpeg's error, 0
    // none); always false.
    bool Refused(const char* reason, int rc = 0) const;
    bool PlayableFormat() const;
    void FindTrueLength(int fd);
    void FindMpegLength(int fd);
    bool NextBlock(const std::int16_t*& data, int& frames);
    bool ConvertFrame(const std::int16_t*& data, int& frames);
    bool SetupResampler();
    int ManualStartSkip() const;
    void PollStreamTags();
    void Release();  // every FFmpeg object; the figures stay
    void TakeLinkComments();
    void NoteLinkFormat();

    // An MPEG file decoded without FFmpeg; null for the others.
    std::unique_ptr<MpegDecoder> mpeg_;
    std::optional<MpegBounds> bounds_;
    std::optional<MpegScan> scan_;
    AVFormatContext* fmt_ = nullptr;
    AVIOContext* io_ = nullptr;  // an address's connection
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* swr_ = nullptr;
    int swrInRate_ = 0, swrInFormat_ = -1, swrInChannels_ = 0;
    std::uint64_t swrInMask_ = 0;
    int streamIndex_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    int nominalKbps_ = 0;
    std::int64_t containerFrames_ = -1;
    std::int64_t fileSize_ = -1;
    std::int64_t audioBytes_ = -1;
    std::int64_t audioBegin_ = 0;
    std::int64_t startPts_ = 0;
    bool seekable_ = false;
    bool url_ = false;
    std::string location_;
    Failure failure_ = Failure::None;
    int connectError_ = 0;  // FFmpeg's error of the last failed connect
    void FailedWith(int rc);
    bool flushing_ = false;  // the demuxer is exhausted; draining the codec
    bool drained_ = false;   // the codec is empty too; draining the resampler
    bool finished_ = false;
    std::int64_t trimTarget_ = -1;  // after a seek: first frame wanted
    // Ogg Vorbis: FFmpeg's cut of the last packet's padding takes too much
    // (a tenth of a block), so the cut is made here instead, at the last
    // page's granule (endFrame_): the stream ends at the container's exact length.
    bool endAtGranule_ = false;
    std::int64_t nextFrame_ = 0;  // the number of the next frame Next returns
    // Frames from here on are cut (an MP4 edit list's end, an Ogg Vorbis
    // file's last granule); -1: none.
    std::int64_t endFrame_ = -1;
    int badPackets_ = 0;
    std::vector<std::int16_t> out_;
    std::atomic<bool> cancel_{false};
    std::atomic<std::int64_t> deadline_{0};  // steady-clock ns; 0: none
    // Files: a read past this byte offset without one packet found fails, so
    // that gigabytes of zeros cost neither minutes nor gigabytes; 0: none.
    std::atomic<std::int64_t> gapLimit_{0};
    Tags tags_;
    unsigned tagsVersion_ = 0;
    Tags firstLinkTags_;  // an address's: the comments of its first Ogg link
    Link link_;
    unsigned linkVersion_ = 0;
    std::string lastIcyPacket_;
    int packetsSincePoll_ = 0;
};

// Seconds that an address may take to connect or to deliver the next data.
constexpr int kNetworkTimeoutSeconds = 5;

// Certificates of "https://" servers are checked against the system's store;
// a non-empty file here (PEM) is used instead. Only tests set it, to trust a
// throw-away certificate of their own loopback server.
void SetTrustedCertificateFile(const std::string& path);
// FFmpeg's own messages as detailed as the library's log takes them.
void FollowLogLevel();

}  // namespace bassimpl
