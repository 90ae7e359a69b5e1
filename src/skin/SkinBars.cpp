#include "skin/SkinBars.h"

#include <algorithm>

#include "base/Rounding.h"

namespace SkinBars {

int SeekThumbX(int barWidth, int thumbWidth, std::int32_t percent) {
    const int p = std::clamp<std::int32_t>(percent, 1, 100);
    return static_cast<int>(double(barWidth - thumbWidth - 1) / (100.0 / p));
}

int VolumeFillWidth(int width, std::int32_t level) {
    const int l = std::clamp<std::int32_t>(level, 1, 100);
    return static_cast<int>(double(width) / (100.0 / l));
}

std::int32_t PercentFromPointer(int x, int width) {
    if (width <= 0) return 0;  // a bar without width has no positions
    return Rounding::RoundHalfEven(double(x) / double(width) * 100.0);
}

void CopyFaceUnder(QPainter& painter, const QRect& bar, const QImage& face, int width) {
    if (face.isNull() || width <= 0) return;
    painter.drawImage(QPoint(0, 0), face, QRect(bar.x(), bar.y(), width, bar.height()));
}

}  // namespace SkinBars
