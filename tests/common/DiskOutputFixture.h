#pragma once
// A started library whose output is SDL's disk driver writing into a FIFO:
// what reaches the device is recorded, every device open's bytes in turn,
// interleaved stereo 16-bit at 44000 Hz.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "DeviceRecorder.h"
#include "audiolib/bass.h"
#include "engine/PlayerCore.h"

namespace AudioTest {

class DiskOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        recorder_ = std::make_unique<DeviceRecorder>(dir_.filePath("out.fifo"));
        ASSERT_TRUE(recorder_->Ready());
        oldDriver_ = qgetenv("SDL_AUDIODRIVER");
        // The driver and its file are read when the library starts.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(recorder_->Path()));
        PlayerCore::EngineInit(-1, nullptr);
        ASSERT_EQ(BASS_GetDeviceRate(), 44000u);
    }
    void TearDown() override {
        PlayerCore::FreeStream();
        BASS_Free();
        if (oldDriver_.isNull())
            qunsetenv("SDL_AUDIODRIVER");
        else
            qputenv("SDL_AUDIODRIVER", oldDriver_);
        qunsetenv("SDL_DISKAUDIOFILE");
        PlayerCore::EngineInit(-1, nullptr);
    }
    // Stops the device (which closes its file) and returns what it wrote.
    QByteArray Recorded() {
        PlayerCore::FreeStream();
        BASS_Free();
        recorder_->Stop();
        return recorder_->Bytes();
    }

    QTemporaryDir dir_;
    std::unique_ptr<DeviceRecorder> recorder_;
    QByteArray oldDriver_;
};

}  // namespace AudioTest
