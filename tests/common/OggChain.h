#pragma once
// Chained Ogg made at test time: links of a sine encoded by ffmpeg, each with
// its own title, artist, rate, channels and serial number, to be put one
// after the other (a chained file, or what a station's source sends).
#include <QByteArray>
#include <QProcess>
#include <QString>

#include "AudioTestSupport.h"

namespace AudioTest {

struct OggLinkSpec {
    int rate;
    int channels;
    double seconds;
    const char* title;   // UTF-8
    const char* artist;  // UTF-8
};

// The bytes of link `index` (its serial and its tone depend on it); empty on failure.
inline QByteArray MakeOggLink(const QString& dir, int index, const OggLinkSpec& spec) {
    const QString path = dir + QString("/link%1.ogg").arg(index);
    QProcess p;
    p.start("ffmpeg",
            {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             QString("sine=frequency=%1:sample_rate=%2:duration=%3")
                 .arg(300 + 200 * index)
                 .arg(spec.rate)
                 .arg(spec.seconds),
             "-ac", QString::number(spec.channels), "-c:a", "libvorbis", "-serial_offset",
             QString::number(1000 * (index + 1)), "-metadata", "title=" + QString::fromUtf8(spec.title),
             "-metadata", "artist=" + QString::fromUtf8(spec.artist), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return ReadAll(path);
}

// The links one after the other; empty if one could not be made.
inline QByteArray MakeOggChain(const QString& dir, std::initializer_list<OggLinkSpec> links) {
    QByteArray chain;
    int index = 0;
    for (const OggLinkSpec& link : links) {
        const QByteArray bytes = MakeOggLink(dir, index++, link);
        if (bytes.isEmpty()) return {};
        chain += bytes;
    }
    return chain;
}

}  // namespace AudioTest
