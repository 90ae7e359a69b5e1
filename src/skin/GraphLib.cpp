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
    const QRgb cut = cutColour & RGB_MASK;

    // One pass collects the runs of every row. Rows whose runs equal the
    // row above extend its rectangles downwards, which is the banded form
    // QRegion keeps itself; so the whole region is handed over at once
    // instead of one union per run.
    std::vector<QRect> rects;
    std::vector<int> runs, previousRuns;  // x0, x1 pairs of the current and the last row
    std::size_t previousFirst = 0;        // index in rects of the last row's first rectangle
    bool previousValid = false;

    runs.resize(std::size_t(width) + 1);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Every change between outside and inside is an edge: a run opens at
        // an even edge and closes at the next one. Counting edges without
        // branching keeps noisy masks as fast as smooth ones.
        std::size_t edges = 0;
        unsigned previous = 0;  // 1 while inside
        for (int x = 0; x < width; ++x) {
            const unsigned inside = (line[x] & RGB_MASK) != cut;
            runs[edges] = x;
            edges += inside ^ previous;
            previous = inside;
        }
        if (previous) runs[edges++] = width;  // a run that reaches the right edge
        runs.resize(edges);
        if (runs.empty()) {
            previousValid = false;
            runs.resize(std::size_t(width) + 1);
            continue;
        }
        if (previousValid && runs == previousRuns) {
            for (std::size_t i = previousFirst; i < rects.size(); ++i) rects[i].setBottom(y);
        } else {
            previousFirst = rects.size();
            for (std::size_t i = 0; i < runs.size(); i += 2)
                rects.emplace_back(QPoint(runs[i], y), QPoint(runs[i + 1] - 1, y));
            previousRuns.swap(runs);
            previousValid = true;
        }
        runs.resize(std::size_t(width) + 1);
    }
    if (rects.empty()) return QRegion();
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

}  // namespace GraphLib
