// The saver thread: a save asked for while an older one of the same file
// waits takes its place, files keep the order they were first asked for, and
// Flush returns only when everything asked for has been done.
#include <QString>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "base/FileSaver.h"

namespace {

TEST(FileSaver, OnlyTheNewestWaitingSaveOfAFileRunsAndFlushWaitsForAll) {
    std::mutex m;
    std::vector<QString> done;
    auto record = [&](const QString& what) {
        std::lock_guard lock(m);
        done.push_back(what);
    };
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    {
        FileSaver saver;
        // The first save of the playlist holds the thread while more are asked for.
        saver.Save("playlist", [&] {
            started = true;
            while (!release) std::this_thread::yield();
            record("playlist 0");
        });
        while (!started) std::this_thread::yield();
        for (int i = 1; i <= 100; ++i) saver.Save("playlist", [&, i] { record("playlist " + QString::number(i)); });
        saver.Save("settings", [&] { record("settings"); });
        saver.Save("playlist", [&] { record("playlist last"); });
        release = true;
        saver.Flush();
        EXPECT_EQ(done, (std::vector<QString>{"playlist 0", "playlist last", "settings"}));

        // What is asked for after a flush runs too, and the saver's end waits for it.
        saver.Save("settings", [&] { record("settings again"); });
    }
    EXPECT_EQ(done.back(), "settings again");
}

}  // namespace
