#pragma once
// The view of the playlist model: the box that shows one fitted line per
// entry and the count label that shows the current entry as [i/n]. The main
// window binds them once; from then on they follow the model's notifications
// (PlaylistNotifications), so no handler touches the box's lines: a Reset
// rebuilds the box and the label, and rows inserted, removed, moved or
// retitled change only their lines (the label stays as it was).
#include <QString>
#include <cstdint>

class QLabel;
class TPlayListBox;

namespace PlaylistView {

// Binds the box and the count label that RefreshPlaylistBox rebuilds, and
// has the box follow the model; a null box unbinds both. After a change it
// could not follow (it held other lines than the list's) the box waits for
// the next rebuild.
void BindPlaylistBox(TPlayListBox* box, QLabel* countLabel);
TPlayListBox* PlaylistBox();

// A title shortened to a width in pixels, three characters at a time, with
// "..." after a cut that fits.
QString FitTitle(const QString& text, int width);
// Rebuilds the bound box's lines, its selection (CurrentIndex) and the count
// label from the model; pumps between lines unless a forwarded path is added.
void RefreshPlaylistBox();
// Line index of box shows the entry's title fitted to the box again; a line
// the box does not hold (rebuilt shorter for the moment) is left alone.
void RefitLine(TPlayListBox* box, int index);

// The count label's text "[shown/lines]", both in decimal without leading
// zeros. The clock writes it on every tick into a buffer (at least
// kCountBufferSize chars), so that it builds no string; returns the length.
constexpr int kCountBufferSize = 48;
int FormatCount(char* buffer, std::int64_t shown, std::int64_t lines);
QString CountText(std::int64_t shown, std::int64_t lines);

}  // namespace PlaylistView
