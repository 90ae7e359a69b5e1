// The diagnostic log: silent unless asked for, then one whole line per
// message on stderr, as detailed as its level.
#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "base/DiagnosticLog.h"

using DiagnosticLog::Level;

namespace {

// Restores the level and stderr after each case.
class Log : public ::testing::Test {
protected:
    void TearDown() override {
        DiagnosticLog::SetLevel(Level::Off);
        DiagnosticLog::SetSink(nullptr);
    }
};

}  // namespace

TEST_F(Log, SilentByDefaultAndAsDetailedAsItsLevel) {
    EXPECT_EQ(DiagnosticLog::CurrentLevel(), Level::Off);
    struct Case {
        Level set;
        QStringList written;  // of an error, a warning, a note and a detail, in that order
    } cases[] = {
        {Level::Off, {}},
        {Level::Error, {"sonvara: ошибка: e"}},
        {Level::Info, {"sonvara: ошибка: e", "sonvara: предупреждение: w", "sonvara: сведения: i"}},
        {Level::Debug,
         {"sonvara: ошибка: e", "sonvara: предупреждение: w", "sonvara: сведения: i", "sonvara: подробности: d"}},
    };
    for (const Case& c : cases) {
        DiagnosticLog::SetLevel(c.set);
        testing::internal::CaptureStderr();
        DiagnosticLog::Write(Level::Error, "e");
        DiagnosticLog::Write(Level::Warning, "w");
        DiagnosticLog::Write(Level::Info, "i");
        DiagnosticLog::Write(Level::Debug, "d");
        DiagnosticLog::Write(Level::Off, "never");
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(err, c.written.isEmpty() ? QString() : c.written.join('\n') + '\n') << int(c.set);
        EXPECT_EQ(DiagnosticLog::Wanted(Level::Warning), c.written.size() >= 2) << int(c.set);
    }
}

TEST_F(Log, TheEnvironmentAsksForTheLevel) {
    const QByteArray old = qgetenv("SONVARA_DEBUG");
    const bool had = qEnvironmentVariableIsSet("SONVARA_DEBUG");
    struct Case {
        const char* value;  // nullptr: unset
        Level level;
    } cases[] = {
        {nullptr, Level::Off}, {"", Level::Off},    {"0", Level::Off},     {"1", Level::Info},
        {"yes", Level::Info},  {"2", Level::Debug}, {" 3 ", Level::Debug},
    };
    for (const Case& c : cases) {
        if (c.value)
            qputenv("SONVARA_DEBUG", c.value);
        else
            qunsetenv("SONVARA_DEBUG");
        EXPECT_EQ(DiagnosticLog::LevelFromEnvironment(), c.level) << (c.value ? c.value : "unset");
    }
    if (had)
        qputenv("SONVARA_DEBUG", old);
    else
        qunsetenv("SONVARA_DEBUG");
}

// Threads write side by side: every line arrives whole.
TEST_F(Log, LinesFromSeveralThreadsStayWhole) {
    DiagnosticLog::SetLevel(Level::Info);
    std::mutex m;
    QStringList lines;
    DiagnosticLog::SetSink([&](const QString& line) {
        std::lock_guard lock(m);
        lines << line;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                DiagnosticLog::Write(Level::Info, QStringLiteral("поток %1 строка %2").arg(t).arg(i));
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(lines.size(), 800);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(lines.contains(QStringLiteral("sonvara: сведения: поток %1 строка %2").arg(t).arg(i)));
}
