// Two threads of the player replacing the same file at once (the saver
// thread and a save by hand over the same playlist): every replacement is
// one of the two whole texts, and no temporary file is left.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include "base/FileReplace.h"

namespace {

TEST(FileReplace, TwoThreadsReplacingOneFileLeaveOneWholeText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CurPlayList.M3U");
    const QByteArray a(64 * 1024, 'a'), b(96 * 1024, 'b');
    int failures = 0;
    auto writer = [&](const QByteArray& bytes, int* failed) {
        for (int i = 0; i < 100; ++i)
            if (!ReplaceFileContents(path, bytes)) ++*failed;
    };
    int failedA = 0, failedB = 0;
    std::thread first(writer, a, &failedA), second(writer, b, &failedB);
    for (int i = 0; i < 200; ++i) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray now = f.readAll();
        if (now != a && now != b) ++failures;
    }
    first.join();
    second.join();
    EXPECT_EQ(failures, 0) << "a reader saw a mix of the two texts";
    EXPECT_EQ(failedA + failedB, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray last = f.readAll();
    EXPECT_TRUE(last == a || last == b);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"CurPlayList.M3U"});
}

}  // namespace
