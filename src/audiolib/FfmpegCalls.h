#pragma once
// Internal to the audio library: FFmpeg's calls, from its libraries loaded
// when a location first needs them. Loading FFmpeg brings in the codec
// libraries Debian builds it with (a hundred of them, megabytes of their
// relocated pages), which MPEG audio files, decoded without it, never need.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace bassimpl {

// Every FFmpeg function the decoder calls, by the library that has it.
#define SONVARA_FFMPEG_CALLS(X)               \
    X(avutil, av_channel_layout_copy)         \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_uninit)       \
    X(avutil, av_dict_copy)                   \
    X(avutil, av_dict_free)                   \
    X(avutil, av_dict_get)                    \
    X(avutil, av_dict_set)                    \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_get_side_data)         \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_freep)                       \
    X(avutil, av_log_format_line)             \
    X(avutil, av_log_get_level)               \
    X(avutil, av_log_set_callback)            \
    X(avutil, av_log_set_level)               \
    X(avutil, av_opt_get)                     \
    X(avutil, av_rescale)                     \
    X(avutil, av_rescale_q)                   \
    X(avutil, av_strerror)                    \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_convert)                \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_init)                   \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_get_side_data)       \
    X(avcodec, av_packet_unpack_dictionary)   \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_find_input_format)         \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_alloc_context)       \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, avformat_network_init)        \
    X(avformat, avformat_open_input)          \
    X(avformat, avio_closep)                  \
    X(avformat, avio_open2)                   \
    X(avformat, avio_size)

struct FfmpegLibrary {
#define SONVARA_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    SONVARA_FFMPEG_CALLS(SONVARA_FFMPEG_MEMBER)
#undef SONVARA_FFMPEG_MEMBER
};

// Loads FFmpeg the first time (any thread; later calls wait for the first);
// null when its libraries or one of the calls are not there.
const FfmpegLibrary* LoadFfmpeg();
// FFmpeg if it has been loaded, without loading it.
const FfmpegLibrary* LoadedFfmpeg();
// Starts LoadFfmpeg on a thread of its own, once, and returns at once: a
// location that will need FFmpeg is expected, and its open should not wait
// for the libraries (a hundred of them: tens of milliseconds, far more from
// a cold disk).
void LoadFfmpegAhead();

}  // namespace bassimpl
