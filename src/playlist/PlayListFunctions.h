#pragma once
// The playlist model: parallel lists of locations and display titles, the
// current index, the path helpers, and the operations that every playlist
// feature goes through. Module state, user-interface thread only. It holds no
// widget: the box that shows it is a view bound from above (PlaylistView).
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
extern int CurrentIndex;      // zero-based; -1 means none
extern bool AddingForwarded;  // set while a forwarded path is added: no event pumping

// The view's rebuild, registered by the view when a box is bound (an empty
// function unbinds it). Operations that change the lists and must show the
// change themselves (AddPath after a playlist file) ask for it through
// RefreshView, which does nothing while no view is bound.
void SetRefreshHook(std::function<void()> hook);
void RefreshView();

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
// An index that names no entry changes nothing.
void SetTitle(int index, const QString& title);
void DeleteEntry(int index);
void ClearEntries();
void KeepOnlyEntry(int index);
void ShuffleEntries(int fixedIndex);
void MoveEntry(int from, int to);
int FindLocation(const QString& text);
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
// throws ReadListFile's error.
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
// playlist read.
void AddPath(const QString& path);
bool IsPlaylistFile(const QString& path);  // ".m3u" or ".m3u8", any letter case
void ScanFolder(const QString& folder);    // folder ends in "/"
// The folder-browse dialog; the chosen folder with "/" at its end, or empty.
QString PickFolder(QWidget* owner = nullptr);
// A directory the scan enters: not a symbolic link, not hidden (name without
// a leading "."), and writable by its owner.
bool IsPlainDirectory(const QString& path);

}  // namespace PlayListFunctions
