// What the list readers (M3U, saved web page, JSON web list) do with a name
// that is no regular file, or one too large to be a list: the user's message
// for a file that cannot be read, at once, and nothing read whole.
#include <cerrno>
#include <cstring>

#include "HostileFiles.h"
#include "ModelTestFixture.h"
#include "base/AppError.h"
#include "base/WholeFile.h"
#include "playlist/WebImport.h"

using namespace PlayListFunctions;
using HostileFiles::Kind;

namespace {

struct Reader {
    const char* name;
    const char* extension;
    std::function<void(const QString&)> read;
    bool clears;           // the playlist is emptied first, whatever the file turns out to be
    bool quietWhenAbsent;  // a missing file (or a folder) is no error
};

const Reader kReaders[] = {
    {"M3U", ".m3u", [](const QString& p) { ReadM3U(p, true); }, true, true},
    // As a path from the command line, a drop or a second start is added.
    {"M3U added by path", ".m3u", [](const QString& p) { AddPath(p); }, false, true},
    {"saved web page", ".vkpl", [](const QString& p) { ImportVkpl(p); }, true, true},
    {"JSON web list", ".get", [](const QString& p) { ImportGet(p); }, false, false},
};

QString ReadError(const QString& path, const QString& reason) {
    return QStringLiteral("Ошибка ввода/вывода: не удалось прочитать файл \"%1\" (%2)").arg(path, reason);
}

}  // namespace

TEST_F(PlaylistModelTest, ListReadersRefuseWhatIsNoRegularFileAtOnce) {
    const struct {
        Kind kind;
        QString reason;
    } kinds[] = {
        {Kind::Fifo, "Not a regular file"},
        {Kind::DevZero, "Not a regular file"},
        {Kind::Socket, "Not a regular file"},
        {Kind::Sparse, QString::fromLocal8Bit(std::strerror(EFBIG))},
    };
    for (const Reader& reader : kReaders) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(reader.name) + ", " + HostileFiles::Name(k.kind));
            const QString path = dir.filePath(
                QStringLiteral("x%1%2%3").arg(&reader - kReaders).arg(int(k.kind)).arg(reader.extension));
            if (!HostileFiles::Make(path, k.kind, kListFileLimit + 1)) continue;
            Fill({{"/old.mp3", "old"}});
            QString message;
            HostileFiles::ExpectReturnsAtOnce(path, [&] {
                try {
                    reader.read(path);
                } catch (const AppError& e) {
                    message = e.text();
                }
            });
            EXPECT_EQ(message.toStdString(), ReadError(path, k.reason).toStdString());
            EXPECT_EQ(PlaylistLocations, reader.clears ? QStringList() : QStringList({"/old.mp3"}));
            EXPECT_EQ(PlaylistTitles.size(), PlaylistLocations.size());
            ClearEntries();
        }
    }
}

TEST_F(PlaylistModelTest, ListReadersTakeAFileUpToTheLimitAndTellAbsentFromUnreadable) {
    QDir(dir.path()).mkdir("folder.m3u");
    QDir(dir.path()).mkdir("folder.vkpl");
    QDir(dir.path()).mkdir("folder.get");
    for (const Reader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        for (const auto& [name, error] :
             {std::pair{QStringLiteral("missing"), ENOENT}, {QStringLiteral("folder"), EISDIR}}) {
            const QString path = dir.filePath(name + reader.extension);
            Fill({{"/old.mp3", "old"}});
            QString message;
            try {
                reader.read(path);
            } catch (const AppError& e) {
                message = e.text();
            }
            if (reader.quietWhenAbsent) {
                EXPECT_EQ(message.toStdString(), "") << name.toStdString();
            } else {
                EXPECT_EQ(message.toStdString(),
                          ReadError(path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
            }
            EXPECT_EQ(PlaylistLocations, reader.clears ? QStringList() : QStringList({"/old.mp3"}))
                << name.toStdString();
            ClearEntries();
        }
    }

    // A link to a regular file is that file.
    const QString target = WriteFile("real.m3u", "#EXTINF:0,Linked\r\n/music/l.mp3\r\n");
    const QString link = dir.filePath("link.m3u");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ReadM3U(link, true);
    EXPECT_EQ(PlaylistLocations, QStringList({"/music/l.mp3"}));
    EXPECT_EQ(PlaylistTitles, QStringList({"Linked"}));
}

TEST(WholeFileTest, ReadsARegularFileWholeUpToItsLimit) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray bytes = QByteArray(200000, 'a') + QByteArray("\0\r\nend", 6);
    f.write(bytes);
    f.close();
    const struct {
        qint64 limit;
        bool read;
    } cases[] = {{bytes.size(), true}, {bytes.size() + 1, true}, {bytes.size() - 1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const WholeFile file = ReadWholeFile(path, c.limit);
        EXPECT_EQ(file.ok(), c.read);
        EXPECT_EQ(file.bytes, c.read ? bytes : QByteArray());
        EXPECT_EQ(file.status, c.read ? WholeFile::Status::Read : WholeFile::Status::Unreadable);
    }
    // A file that reports no size (as those under /proc do) is still read
    // to its end, and the limit holds on what is read.
    const WholeFile proc = ReadWholeFile("/proc/self/status", kListFileLimit);
    ASSERT_TRUE(proc.ok()) << proc.reason.toStdString();
    EXPECT_TRUE(proc.bytes.contains("Pid:"));
    EXPECT_FALSE(ReadWholeFile("/proc/self/status", 16).ok());
    EXPECT_EQ(ReadWholeFile(dir.filePath("none"), 100).status, WholeFile::Status::Missing);
    EXPECT_EQ(ReadWholeFile(dir.filePath("f/below"), 100).status, WholeFile::Status::Missing);
    EXPECT_EQ(ReadWholeFile(dir.path(), 100).status, WholeFile::Status::Folder);
}
