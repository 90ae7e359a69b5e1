#pragma once
// Shared test helpers: a temporary program folder with its own XDG folders,
// the committed fixtures, and waiting on the event loop.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace TestSupport {

// The folder of committed test fixtures (tests/fixtures), ending in "/".
QString Fixtures();
// The source tree's root, ending in "/".
QString SourceDir();

// A temporary program folder ("…/prog/") with skins/ copied from the source
// tree, and XDG_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME pointed into it
// for the fixture's lifetime.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withSkins = true);
    ~ProgramFolder();
    QString Path() const;  // ends in "/"
    QString Root() const;  // the temporary root, ends in "/"

private:
    QTemporaryDir dir_;
    QByteArray oldRuntime_, oldConfig_, oldData_, oldCache_;
};

// Copies a folder with everything below it (to is made as needed).
void CopyTree(const QString& from, const QString& to);

// The names of a folder in the order readdir gives them, "." and ".." left out.
QStringList ReaddirNames(const QString& folder);

// Writes a file at a path given as raw bytes (a name that need not be
// UTF-8); true when every byte was written.
bool WriteBytesFile(const QByteArray& nativePath, const QByteArray& contents);

// Removes a temporary folder's files whose names are not UTF-8 when it goes:
// QTemporaryDir cannot name them and would leave them behind.
class RawNamesCleanup {
public:
    explicit RawNamesCleanup(QString folder) : folder_(std::move(folder)) {}
    ~RawNamesCleanup();
    RawNamesCleanup(const RawNamesCleanup&) = delete;
    RawNamesCleanup& operator=(const RawNamesCleanup&) = delete;

private:
    QString folder_;
};

// Processes events until pred() is true or timeoutMs passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs);
// Processes events for ms milliseconds.
void Pump(int ms);

}  // namespace TestSupport
