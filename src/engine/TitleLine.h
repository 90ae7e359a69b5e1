#pragma once
// What the title line shows for an address, decided here and nowhere else:
// the audio library reports the title the station announces for what plays
// now and the station's own name apart, and the title line, the tag dialog
// and the desktop's player control all show what this makes of them.
#include <QString>

namespace TitleLine {

// What an address tells of itself; each empty until it has said it.
struct StreamTitles {
    QString announced;  // the title of what plays now
    QString station;    // the station's name
};

// The title it announces, else the station's name, else the entry's own
// title (which may be empty: then nothing is known to show).
QString ForAddress(const StreamTitles& titles, const QString& entryTitle);

// An address that could not be reached, or was lost for good: its entry's
// title with the reason, until another entry starts.
QString ForFailedAddress(const QString& entryTitle, const QString& failure);

}  // namespace TitleLine
