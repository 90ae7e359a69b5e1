#pragma once
// Helpers of the audio library's tests: the committed audio fixtures and a
// started library for each test.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "audiolib/BassDecoder.h"
#include "audiolib/bass.h"
#include "engine/PlayerCore.h"

namespace AudioTest {

// Little-endian fields, as RIFF files hold them.
inline void AppendLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
inline void AppendLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// The start of a PCM WAV file: "RIFF", riffSize, "WAVE" and a 16-byte "fmt "
// chunk claiming what it is told (byte rate = rate x blockAlign); the caller
// appends its chunks.
inline QByteArray WavHeaderStart(quint32 riffSize, quint16 channels, quint32 rate, quint16 blockAlign,
                                 quint16 bits) {
    QByteArray h("RIFF");
    AppendLe32(h, riffSize);
    h += "WAVEfmt ";
    AppendLe32(h, 16);
    AppendLe16(h, 1);
    AppendLe16(h, channels);
    AppendLe32(h, rate);
    AppendLe32(h, rate * blockAlign);
    AppendLe16(h, blockAlign);
    AppendLe16(h, bits);
    return h;
}

// A mono 16-bit WAV whose frame i holds the sample i (wrapping at 16 bits),
// so that any stretch of sample data tells which frames it is.
// Frame i is the sample i (wrapping at 16 bits); with two channels the right
// one is its bitwise complement, so that the channels can never be mistaken.
inline bool WriteRampWav(const QString& path, quint32 rate, double seconds, quint16 channels = 1) {
    const auto frames = static_cast<quint32>(rate * seconds);
    const quint32 bytes = frames * 2 * channels;
    QByteArray wav = WavHeaderStart(36 + bytes, channels, rate, quint16(2 * channels), 16);
    wav += "data";
    AppendLe32(wav, bytes);
    for (quint32 i = 0; i < frames; ++i) {
        AppendLe16(wav, static_cast<quint16>(i));
        if (channels == 2) AppendLe16(wav, static_cast<quint16>(~i));
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// Path of a file under tests/fixtures/audio/.
inline QString Fixture(const char* name) { return TestSupport::Fixtures() + "audio/" + name; }
inline QByteArray FixtureBytes(const char* name) { return Fixture(name).toUtf8(); }

// The sample bytes of a WAV fixture (its "data" chunk).
inline QByteArray WavData(const char* name) {
    QFile f(Fixture(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    qsizetype at = 12;
    while (at + 8 <= all.size()) {
        const QByteArray id = all.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(all.constData() + at + 4);
        if (id == "data") return all.mid(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Decodes a whole file the way a stream's decoder thread does; the frames it yields.
inline std::int64_t DecodedFrames(bassimpl::Decoder& decoder) {
    std::int64_t total = 0;
    const std::int16_t* data = nullptr;
    int frames = 0;
    while (decoder.Next(data, frames)) total += frames;
    return total;
}

// Polls pred every few milliseconds without running the event loop (the
// library needs none); true when it held before timeoutMs.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QThread::msleep(5);
    }
    return true;
}

// Starts the library on the driver the environment names (dummy in tests)
// and releases the engine's stream afterwards.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerCore::EngineInit(-1, nullptr);
        ASSERT_NE(BASS_GetDeviceRate(), 0u) << "no audio device opened";
    }
    void TearDown() override { PlayerCore::FreeStream(); }
};

}  // namespace AudioTest
