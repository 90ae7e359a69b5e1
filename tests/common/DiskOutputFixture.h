#pragma once
// What reaches the output device: SDL's disk driver writing into a FIFO that
// a DeviceRecorder reads, every device open's bytes in turn, interleaved
// stereo 16-bit at the device's rate.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "DeviceRecorder.h"
#include "audiolib/bass.h"
#include "engine/PlayerCore.h"

namespace AudioTest {

// The disk driver pointed at a FIFO for as long as this lives; the library
// reads the two variables when it starts, so make this first.
class DiskRecording {
public:
    explicit DiskRecording(const QString& fifo) : recorder_(fifo), oldDriver_(qgetenv("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(recorder_.Path()));
    }
    ~DiskRecording() {
        if (oldDriver_.isNull())
            qunsetenv("SDL_AUDIODRIVER");
        else
            qputenv("SDL_AUDIODRIVER", oldDriver_);
        qunsetenv("SDL_DISKAUDIOFILE");
    }
    DiskRecording(const DiskRecording&) = delete;
    DiskRecording& operator=(const DiskRecording&) = delete;

    bool Ready() const { return recorder_.Ready(); }
    // How often the device opened its file.
    int Opens() const { return recorder_.Opens(); }
    // Frees the engine's stream and the library, which closes the device and
    // its file, and returns everything the device was given.
    QByteArray Stop() {
        PlayerCore::FreeStream();
        BASS_Free();
        recorder_.Stop();
        return recorder_.Bytes();
    }

private:
    DeviceRecorder recorder_;
    QByteArray oldDriver_;
};

// A started library whose output is recorded.
class DiskOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        recording_ = std::make_unique<DiskRecording>(dir_.filePath("out.fifo"));
        ASSERT_TRUE(recording_->Ready());
        PlayerCore::EngineInit(-1, nullptr);
        ASSERT_EQ(BASS_GetDeviceRate(), 44000u);
    }
    void TearDown() override {
        recording_->Stop();
        recording_.reset();
        PlayerCore::EngineInit(-1, nullptr);
    }
    QByteArray Recorded() { return recording_->Stop(); }

    QTemporaryDir dir_;
    std::unique_ptr<DiskRecording> recording_;
};

}  // namespace AudioTest
