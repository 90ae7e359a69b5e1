#include "engine/CoverArt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "audiolib/BassCover.h"
#include "base/DirectoryListing.h"
#include "base/FileReplace.h"
#include "base/Location.h"
#include "base/Paths.h"
#include "base/WholeFile.h"

namespace CoverArt {

namespace {

// The file name extension of a picture's bytes, by their signature; empty for anything else.
QString PictureExtension(const QByteArray& b) {
    if (b.startsWith("\xFF\xD8\xFF")) return QStringLiteral("jpg");
    if (b.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("png");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return QStringLiteral("gif");
    if (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") return QStringLiteral("webp");
    if (b.startsWith("BM") && b.size() > 54) return QStringLiteral("bmp");
    return {};
}

// cover.jpg, else folder.jpg, in the track's folder, in any letter case.
QByteArray PictureBeside(const QString& location) {
    const QString folder = QFileInfo(location).path();
    QString found[2];
    ForEachDirectoryEntry(folder, [&](const DirectoryEntry& entry) {
        const QString name = entry.Name().toLower();
        if (name == QLatin1String("cover.jpg")) found[0] = entry.Name();
        if (name == QLatin1String("folder.jpg") && found[1].isEmpty()) found[1] = entry.Name();
        return found[0].isEmpty() ? EntryStep::Continue : EntryStep::Stop;
    });
    for (const QString& name : found) {
        if (name.isEmpty()) continue;
        const WholeFile file = ReadWholeFile(folder + '/' + name, qint64(bassimpl::kMaxCoverBytes));
        if (file.ok()) return file.bytes;
    }
    return {};
}

// Leaves the newest kKeptCovers copies.
void PruneCache(const QString& folder) {
    QDir dir(folder);
    QFileInfoList copies =
        dir.entryInfoList({QStringLiteral("cover-*")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    for (qsizetype i = kKeptCovers; i < copies.size(); ++i) QFile::remove(copies[i].filePath());
}

}  // namespace

QString CoverUriOf(const QString& location) {
    if (location.isEmpty() || Paths::IsUrl(location)) return {};
    const std::string embedded = bassimpl::ReadFrontCover(Location::ToBytes(location).toStdString());
    QByteArray picture = QByteArray::fromStdString(embedded);
    if (PictureExtension(picture).isEmpty()) picture = PictureBeside(location);
    const QString extension = PictureExtension(picture);
    if (extension.isEmpty()) return {};
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/sonvara");
    if (!QDir().mkpath(folder)) return {};
    const QString name =
        QStringLiteral("cover-") +
        QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex()) + '.' +
        extension;
    const QString path = folder + '/' + name;
    const QFileInfo existing(path);
    if (!existing.exists() || existing.size() != picture.size()) {
        if (!ReplaceFileContents(path, picture)) return {};
        PruneCache(folder);
    } else {
        // A copy in use again counts as new for the pruning.
        QFile(path).setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    return Location::FileUriOf(path);
}

}  // namespace CoverArt
