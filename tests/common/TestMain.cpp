// One QApplication for every test executable. Tests run headless: unless the
// caller says otherwise, the offscreen platform, the dummy audio driver, and
// the source tree's fixtures and the built program folder of this build.
#include <QApplication>
#include <gtest/gtest.h>

static void Default(const char* name, const QByteArray& value) {
    if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

int main(int argc, char** argv) {
    Default("QT_QPA_PLATFORM", "offscreen");
    Default("SDL_AUDIODRIVER", "dummy");
    Default("SONVARA_SOURCE_DIR", SONVARA_TESTS_SOURCE_DIR);
    Default("SONVARA_FIXTURES", SONVARA_TESTS_SOURCE_DIR "/tests/fixtures");
    Default("SONVARA_BIN_DIR", SONVARA_TESTS_BIN_DIR);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
