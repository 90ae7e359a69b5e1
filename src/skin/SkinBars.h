#pragma once
// The arithmetic of the seek bar and the volume bar, and the face under them.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>

namespace SkinBars {

// Left edge of the seek thumb: (barWidth - thumbWidth - 1) / (100 / p) with p
// the percent limited to 1..100, truncated toward zero.
int SeekThumbX(int barWidth, int thumbWidth, std::int32_t percent);
// Filled width of the volume bar: width / (100 / l), l the level limited to 1..100.
int VolumeFillWidth(int width, std::int32_t level);
// Percent of a pointer x in a bar: x / width * 100, rounded half to even.
std::int32_t PercentFromPointer(int x, int width);
// The piece of the window's `face` under a bar placed at `bar` (in the
// window), `width` wide and as high as the bar, into the bar's own picture
// at its left edge; nothing for no face or no width.
void CopyFaceUnder(QPainter& painter, const QRect& bar, const QImage& face, int width);

}  // namespace SkinBars
