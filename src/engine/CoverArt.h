#pragma once
// A track's cover for the desktop's player widgets: the front cover embedded
// in the file, else a cover.jpg or folder.jpg beside it, copied into the
// program's cache folder ($XDG_CACHE_HOME/sonvara/), where a widget may read
// it whatever becomes of the track.
#include <QString>

namespace CoverArt {

// The file:// URI of the copy of the track's cover; empty for an address, a
// track without one, or bytes that are no picture (JPEG, PNG, GIF, WebP, BMP).
// The copy is named after its contents, so the tracks of an album share one.
QString CoverUriOf(const QString& location);

// How many copies the cache folder keeps: the oldest go beyond it.
constexpr int kKeptCovers = 16;

}  // namespace CoverArt
