#include "base/Paths.h"

namespace Paths {

QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString FolderPart(const QString& path) { return path.left(path.lastIndexOf('/') + 1); }

QString ExtensionPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    return dot > slash ? path.mid(dot) : QString();
}

bool IsUrl(const QString& location, Qt::CaseSensitivity letterCase) {
    return location.startsWith(QLatin1String("http://"), letterCase) ||
           location.startsWith(QLatin1String("https://"), letterCase);
}

}  // namespace Paths
