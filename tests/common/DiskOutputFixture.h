#pragma once
// A started library whose output is SDL's disk driver: what reaches the
// device is recorded into a file, interleaved stereo 16-bit at 44000 Hz.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audiolib/bass.h"
#include "engine/PlayerCore.h"

namespace AudioTest {

class DiskOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        output_ = dir_.filePath("out.raw");
        oldDriver_ = qgetenv("SDL_AUDIODRIVER");
        // The driver and its file are read when the library starts.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output_));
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
        QFile f(output_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QString output_;
    QByteArray oldDriver_;
};

}  // namespace AudioTest
