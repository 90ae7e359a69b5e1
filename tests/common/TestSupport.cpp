#include "TestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {

QString SourceDir() {
    QString s = qEnvironmentVariable("SONVARA_SOURCE_DIR");
    if (s.isEmpty()) s = QStringLiteral(SONVARA_TESTS_SOURCE_DIR);
    return s.endsWith('/') ? s : s + '/';
}

QString Fixtures() {
    QString s = qEnvironmentVariable("SONVARA_FIXTURES");
    if (s.isEmpty()) s = SourceDir() + "tests/fixtures";
    return s.endsWith('/') ? s : s + '/';
}

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(dst);
        else
            QFile::copy(src, dst);
    }
}

ProgramFolder::ProgramFolder(bool withSkins) {
    QDir(dir_.path()).mkpath("prog");
    QDir(dir_.path()).mkpath("runtime");
    QDir(dir_.path()).mkpath("config");
    QDir(dir_.path()).mkpath("data");
    QDir(dir_.path()).mkpath("cache");
    QFile::setPermissions(dir_.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    oldData_ = qgetenv("XDG_DATA_HOME");
    oldCache_ = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_RUNTIME_DIR", (dir_.path() + "/runtime").toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (dir_.path() + "/cache").toUtf8());
    if (withSkins) CopyTree(SourceDir() + "skins", Path() + "skins");
}

ProgramFolder::~ProgramFolder() {
    qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("XDG_CACHE_HOME", oldCache_);
}

QString ProgramFolder::Path() const { return dir_.path() + "/prog/"; }
QString ProgramFolder::Root() const { return dir_.path() + "/"; }

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

}  // namespace TestSupport

namespace TestSupport {

bool WriteBytesFile(const QByteArray& nativePath, const QByteArray& contents) {
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    return ::close(fd) == 0 && ok;
}

RawNamesCleanup::~RawNamesCleanup() {
    // rm walks the tree by bytes; the folder itself is left for its owner.
    QProcess::execute(
        "sh", {"-c", "chmod -R u+rwx -- \"$1\" 2>/dev/null; find \"$1\" -mindepth 1 -delete", "sh", folder_});
}

QStringList ReaddirNames(const QString& folder) {
    QStringList names;
    DIR* d = opendir(QFile::encodeName(folder).constData());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const QString n = QFile::decodeName(e->d_name);
        if (n != "." && n != "..") names << n;
    }
    closedir(d);
    return names;
}

}  // namespace TestSupport
