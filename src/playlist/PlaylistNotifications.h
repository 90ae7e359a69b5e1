#pragma once
// What the playlist model tells whoever shows or reports it (the box and its
// count label, the desktop's player control): every change of the lists and
// of the current index. An operation's notifications go out once it is
// complete, so a listener finds the lists and the current index as they end;
// indexes are the entries' positions at that moment.
#include <QObject>

class PlaylistNotifications : public QObject {
    Q_OBJECT
public:
    static PlaylistNotifications& Instance();

Q_SIGNALS:
    // Entries first..last are new; those that stood from first on follow them.
    void RowsInserted(int first, int last);
    // Entries first..last, as they were numbered, are gone.
    void RowsRemoved(int first, int last);
    // The entry at from is now at to; those between moved by one.
    void RowMoved(int from, int to);
    // Entries first..last were given their titles (perhaps the ones they had).
    void TitlesChanged(int first, int last);
    void CurrentChanged(int current);
    // The list changed as a whole (loaded, imported, scanned into, shuffled,
    // emptied by the user): it stands for every row and current notification
    // of that change, and a listener reads the list afresh.
    void Reset();

private:
    PlaylistNotifications() = default;
};
