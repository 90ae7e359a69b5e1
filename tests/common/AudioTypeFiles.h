#pragma once
// Real files of every audio type, made at test time by the encoders a user's
// files come from (ffmpeg, lame, flac, opusenc, wavpack, mpcenc): a sine of
// kToneHz, one channel at 44100 Hz.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace AudioTypeFiles {

constexpr int kToneHz = 1000;

struct Kind {
    const char* name;     // the file's name: its extension is the type's
    const char* program;  // the encoder; "%in" and "%out" stand for the files
    const char* args;     // space-separated
};

// One case per encoder path. The extensions nothing here can make are
// listed in kNotMade.
inline const Kind kKinds[] = {
    {"tone.mp2", "ffmpeg", "-loglevel error -y -i %in -c:a mp2 -b:a 128k %out"},
    {"gapless.mp3", "lame", "--quiet -b 128 %in %out"},   // with the LAME header
    {"plain.mp3", "lame", "--quiet -t -b 128 %in %out"},  // without any header frame
    {"tone.ogg", "ffmpeg", "-loglevel error -y -i %in -c:a libvorbis -q:a 4 %out"},
    {"flac-in-ogg.oga", "flac", "--silent --ogg -f -o %out %in"},
    {"tone.opus", "opusenc", "--quiet %in %out"},
    {"tone.flac", "flac", "--silent -f -o %out %in"},
    {"tone.wav", "ffmpeg", "-loglevel error -y -i %in %out"},
    {"tone.aiff", "ffmpeg", "-loglevel error -y -i %in %out"},
    {"tone.aif", "ffmpeg", "-loglevel error -y -i %in -f aiff %out"},
    {"float.aifc", "ffmpeg", "-loglevel error -y -i %in -c:a pcm_f32be -f aiff %out"},
    {"aac.m4a", "ffmpeg", "-loglevel error -y -i %in -c:a aac -b:a 128k %out"},
    {"alac.m4b", "ffmpeg", "-loglevel error -y -i %in -c:a alac -f mp4 %out"},
    {"aac.mp4", "ffmpeg", "-loglevel error -y -i %in -c:a aac -b:a 96k -f mp4 %out"},
    {"tone.wv", "wavpack", "-q -y %in -o %out"},
    {"tone.mpc", "mpcenc", "--silent --overwrite %in %out"},
    {"tone.wma", "ffmpeg", "-loglevel error -y -i %in -c:a wmav2 -b:a 128k %out"},
};
// No encoder for these is packaged: MPEG layer I and Monkey's Audio.
inline const char* const kNotMade[] = {".mp1", ".ape"};

// The tone as a WAV source, made once per length, in a folder of its own
// (a scan of the files' folder must not find it).
inline QString Source(double seconds) {
    static QTemporaryDir folder;
    const QString path = folder.path() + "/source-" + QString::number(seconds) + ".wav";
    if (QFile::exists(path)) return path;
    QProcess p;
    p.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       QString("sine=frequency=%1:duration=%2:sample_rate=44100").arg(kToneHz).arg(seconds),
                       "-ac", "1", "-c:a", "pcm_s16le", path});
    p.waitForFinished(60000);
    return p.exitCode() == 0 && QFile::exists(path) ? path : QString();
}

// Makes the kind's file in folder (under its own name, or as `name`) from a
// tone of the given length; its path, or empty with the encoder's complaint
// in *error.
inline QString Make(const Kind& kind, const QString& folder, double seconds, QString* error,
                    const QString& name = QString()) {
    const QString source = Source(seconds);
    if (source.isEmpty()) {
        *error = "ffmpeg made no source tone";
        return {};
    }
    const QString out = folder + '/' + (name.isEmpty() ? QString::fromLatin1(kind.name) : name);
    QStringList args;
    for (const QString& a : QString::fromLatin1(kind.args).split(' ', Qt::SkipEmptyParts))
        args << (a == "%in" ? source : a == "%out" ? out : a);
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(kind.program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0 || !QFile::exists(out)) {
        *error = QString("%1 failed: %2").arg(kind.program, QString::fromUtf8(p.readAll()));
        return {};
    }
    return out;
}

// Every kind in folder; the paths in the table's order, or empty on the first failure.
inline QStringList MakeAll(const QString& folder, double seconds, QString* error) {
    QStringList paths;
    for (const Kind& kind : kKinds) {
        const QString path = Make(kind, folder, seconds, error);
        if (path.isEmpty()) return {};
        paths << path;
    }
    return paths;
}

}  // namespace AudioTypeFiles
