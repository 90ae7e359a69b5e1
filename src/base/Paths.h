#pragma once
// The path and address rules every layer shares. The folder delimiter is "/".
#include <QString>

namespace Paths {

QString FileNamePart(const QString& path);
QString FolderPart(const QString& path);
QString ExtensionPart(const QString& path);

// A location that begins with "http://" or "https://" is opened by address.
// Letter case matters, except where a reader says otherwise (playlist files).
bool IsUrl(const QString& location, Qt::CaseSensitivity letterCase = Qt::CaseSensitive);

}  // namespace Paths
