// Placeholder: the model lands with the playlist work.
#include "playlist/PlayListFunctions.h"

#include <QLabel>
#include <QListWidget>

namespace PlayListFunctions {
QStringList PlaylistLocations;
QStringList PlaylistTitles;
int CurrentIndex = 0;
bool AddingForwarded = false;
namespace {
QListWidget* g_box = nullptr;
QLabel* g_count = nullptr;
}
void BindPlaylistBox(QListWidget* box, QLabel* countLabel) { g_box = box; g_count = countLabel; }
QListWidget* PlaylistBox() { return g_box; }
QString FileNamePart(const QString& p) { return p.mid(p.lastIndexOf('/') + 1); }
QString FolderPart(const QString& p) { return p.left(p.lastIndexOf('/') + 1); }
QString ExtensionPart(const QString& p) {
    const int slash = p.lastIndexOf('/');
    const int dot = p.lastIndexOf('.');
    return dot > slash ? p.mid(dot) : QString();
}
void AddEntry(const QString& l) { PlaylistLocations << l; PlaylistTitles << FileNamePart(l); }
void DeleteEntry(int i) { PlaylistLocations.removeAt(i); PlaylistTitles.removeAt(i); }
void ClearEntries() { PlaylistLocations.clear(); PlaylistTitles.clear(); }
void KeepOnlyEntry(int) {}
void ShuffleEntries(int) {}
void MoveEntry(int, int) {}
int FindLocation(const QString&) { return -1; }
QString FitTitle(const QString& t, int) { return t; }
void RefreshPlaylistBox() {}
void ReadM3U(const QString&, bool) {}
void WriteM3U(const QString&) {}
void AddPath(const QString&) {}
void ScanFolder(const QString&) {}
}  // namespace PlayListFunctions
