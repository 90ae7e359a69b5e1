#pragma once
// The playlist model: parallel lists of locations and display titles, the
// current index, the path helpers, and the operations that every playlist
// feature goes through. Module state, user-interface thread only. It holds no
// widget: it announces every change (PlaylistNotifications), and the box that
// shows it is a view bound from above that follows them (PlaylistView).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "base/Paths.h"

class QWidget;

namespace PlayListFunctions {

extern QStringList PlaylistLocations;
extern QStringList PlaylistTitles;
extern bool AddingForwarded;  // set while a forwarded path is added: no event pumping

// The index of the current entry, zero-based; -1 means none, and a value
// beyond the lists may come from the settings. It reads as an int; the model
// owns it, and every change goes through SetCurrentIndex (an assignment is
// one), which announces it.
class CurrentEntryIndex {
public:
    CurrentEntryIndex() = default;
    operator int() const { return value_; }
    CurrentEntryIndex& operator=(int index);
    CurrentEntryIndex(const CurrentEntryIndex&) = delete;
    CurrentEntryIndex& operator=(const CurrentEntryIndex&) = delete;

private:
    friend void SetCurrentIndex(int index);
    int value_ = 0;
};
extern CurrentEntryIndex CurrentIndex;
void SetCurrentIndex(int index);

// The view's rebuild, registered by the view when a box is bound (an empty
// function unbinds it). Every Reset (see PlaylistNotifications) reaches it
// first, before the other listeners; RefreshView announces one.
void SetRefreshHook(std::function<void()> hook);
void RefreshView();
// Runs change and announces what it did to the lists and the current index
// as one Reset afterwards (also when it changed nothing, and when it throws:
// the error then goes on). Operations that fill or reorder the list in bulk
// run this way, and so does whatever adds several paths at once. Inside it,
// the operations it calls announce nothing of their own, except those of a
// handler that its event pumping runs.
void ChangeAsAWhole(const std::function<void()>& change);

// Told after every change of the lists (an entry added, removed, moved or
// retitled), so that the window can save them soon; ChangeCount counts the
// changes so far.
void SetChangeHook(std::function<void()> hook);
quint64 ChangeCount();

using Paths::ExtensionPart;
using Paths::FileNamePart;
using Paths::FolderPart;

// The only ways the lists grow and their titles change, so both lists stay
// paired. AddEntry(location) shows the location's file name as its title.
void AddEntry(const QString& location, const QString& title);
void AddEntry(const QString& location);
// An index that names no entry changes nothing. The title is announced also
// when it stays as it was, so that its line is shown fitted again.
void SetTitle(int index, const QString& title);
void DeleteEntry(int index);
void ClearEntries();
void KeepOnlyEntry(int index);
void ShuffleEntries(int fixedIndex);
void MoveEntry(int from, int to);
int FindLocation(const QString& text);

// What the user's removals, loads and reorders do to the current entry,
// each written here once.
// Removes entry index (one that names no entry changes nothing). The current
// entry stays current; when it is the one removed, the entry before it
// becomes current (-1 when it was the first), so that "next" continues with
// its follower; removing the only entry leaves 0.
void RemoveEntry(int index);
// Replaces the list with what fill leaves in it (a playlist file, a web
// list; nothing for "remove all", one entry for "remove the others"): the
// first entry becomes current, and the list is announced as a whole. A fill
// that throws after changing the lists is taken the same way before its
// error goes on; one that changed nothing changes nothing.
void ReplaceEntries(const std::function<void()>& fill);
// Moves entry from to index to, the current entry staying current: it is
// found again by its location, so with duplicates the first of them becomes
// current. Nothing moves (false) when from, to or the current index names no
// entry.
bool ReorderEntry(int from, int to);
// An index that names an entry of both lists (CurrentIndex may be -1, or
// beyond the lists after a restore or a removal).
bool IsEntry(int index);

// The whole text of a playlist or web list file (up to 256 MB, a regular
// file only). Nothing at the path, or a folder of that name, gives nothing
// when absent is Quiet; every other failure throws AppError
// "Ошибка ввода/вывода: не удалось прочитать файл "<path>" (<reason>)".
enum class Absent { Quiet, Reported };
std::optional<QByteArray> ReadListFile(const QString& path, Absent absent);

// M3U files. A missing file reads as no entries; one that cannot be read
// throws ReadListFile's error. Announced as a whole.
void ReadM3U(const QString& path, bool clear);
// Throws AppError when writing fails; the old file is then left as it was.
void WriteM3U(const QString& path);
// The text WriteM3U writes for these lists (any thread).
QByteArray M3UText(const QStringList& locations, const QStringList& titles);
// Replaces the file with the text; throws WriteM3U's error (any thread).
void WriteM3UText(const QString& path, const QByteArray& text);
// Appends the entries of M3U text (any bytes) as read from playlistPath;
// relative locations get playlistPath's folder.
void ParseM3U(const QByteArray& bytes, const QString& playlistPath);
// The same entries, for the lists to take (any thread).
struct M3UEntry {
    QString location;
    QString title;
};
std::vector<M3UEntry> M3UEntries(const QByteArray& bytes, const QString& playlistPath);
// The file's text: 8-bit lines ending at CR, LF or CR LF, without the ends.
// With stopAtEof a 0x1A byte ends the text.
QList<QByteArray> SplitTextLines(const QByteArray& bytes, bool stopAtEof);

// Adding files and folders.
// An address is added whatever it ends with; a folder is scanned; a file of
// one of the audio types (AudioFiles) is added and an ".m3u" or ".m3u8"
// playlist read. A file or an address is announced as one row inserted, a
// folder or a playlist as a whole.
void AddPath(const QString& path);
bool IsPlaylistFile(const QString& path);  // ".m3u" or ".m3u8", any letter case
void ScanFolder(const QString& folder);    // folder ends in "/"; announced as a whole
// The folder-browse dialog; the chosen folder with "/" at its end, or empty.
QString PickFolder(QWidget* owner = nullptr);
// A directory the scan enters: not a symbolic link, not hidden (name without
// a leading "."), and writable by its owner.
bool IsPlainDirectory(const QString& path);

}  // namespace PlayListFunctions
