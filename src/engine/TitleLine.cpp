#include "engine/TitleLine.h"

namespace TitleLine {

QString ForAddress(const StreamTitles& titles, const QString& entryTitle) {
    if (!titles.announced.isEmpty()) return titles.announced;
    if (!titles.station.isEmpty()) return titles.station;
    return entryTitle;
}

QString ForFailedAddress(const QString& entryTitle, const QString& failure) {
    return entryTitle + QStringLiteral(" — ") + failure;
}

}  // namespace TitleLine
