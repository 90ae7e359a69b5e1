#include "skin/GraphLib.h"

#include <QRect>
#include <vector>

namespace GraphLib {

QRegion RegionFromMask(const QImage& mask, QRgb cutColour) {
    if (mask.isNull()) return QRegion();
    const QImage image = mask.format() == QImage::Format_RGB32 || mask.format() == QImage::Format_ARGB32
                             ? mask
                             : mask.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const QRgb cut = cutColour & 0xFFFFFFu & RGB_MASK;

    // One pass collects the runs of every row. Rows whose runs equal the
    // row above extend its rectangles downwards, which is the banded form
    // QRegion keeps itself; so the whole region is handed over at once
    // instead of one union per run.
    std::vector<QRect> rects;
    std::vector<int> runs, previousRuns;  // x0, x1 pairs of the current and the last row
    std::size_t previousFirst = 0;        // index in rects of the last row's first rectangle
    bool previousValid = false;

    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        runs.clear();
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const bool outside = (line[x] & RGB_MASK) == cut;
            if (start < 0 && !outside) {
                start = x;
            } else if (start >= 0 && outside) {
                runs.push_back(start);
                runs.push_back(x);
                start = -1;
            }
        }
        if (start >= 0) {
            runs.push_back(start);
            runs.push_back(width);
        }
        if (runs.empty()) {
            previousValid = false;
            continue;
        }
        if (previousValid && runs == previousRuns) {
            for (std::size_t i = previousFirst; i < rects.size(); ++i)
                rects[i].setBottom(y);
            continue;
        }
        previousFirst = rects.size();
        for (std::size_t i = 0; i < runs.size(); i += 2)
            rects.emplace_back(QPoint(runs[i], y), QPoint(runs[i + 1] - 1, y));
        previousRuns.swap(runs);
        previousValid = true;
    }
    if (rects.empty()) return QRegion();
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace GraphLib
