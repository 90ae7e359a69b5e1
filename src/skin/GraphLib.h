#pragma once
// The window outline from the skin's mask picture.
#include <QImage>
#include <QRegion>
#include <QRgb>

namespace GraphLib {

// The region of every mask pixel whose 24-bit colour differs from cutColour,
// built row by row from horizontal runs. An empty (null) region when there is
// no such pixel.
QRegion RegionFromMask(const QImage& mask, QRgb cutColour);

}  // namespace GraphLib
