#pragma once
// Helpers of the audio library's tests: the committed audio fixtures and a
// started library for each test.
#include "TestSupport.h"
#include "audio/PlayerCore.h"
#include "audio/bass.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace AudioTest {

// Path of a file under tests/fixtures/audio/.
inline QString Fixture(const char* name) { return TestSupport::Fixtures() + "audio/" + name; }
inline QByteArray FixtureBytes(const char* name) { return Fixture(name).toUtf8(); }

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
