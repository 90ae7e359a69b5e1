#include <gtest/gtest.h>

#include "skin/GraphLib.h"

namespace {

// A mask drawn as text rows: '.' is the cut-away colour, any other letter a
// colour of its own ('#' black, 'w' white, 'r' red).
QImage Mask(const std::vector<const char*>& rows, QImage::Format format = QImage::Format_RGB32) {
    const int h = int(rows.size());
    const int w = int(std::strlen(rows[0]));
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgb c = qRgb(255, 0, 255);
            switch (rows[size_t(y)][x]) {
                case '#':
                    c = qRgb(0, 0, 0);
                    break;
                case 'w':
                    c = qRgb(255, 255, 255);
                    break;
                case 'r':
                    c = qRgb(255, 0, 0);
                    break;
                case 'n':
                    c = qRgb(255, 0, 254);
                    break;  // one unit off the cut-away colour
                default:
                    break;
            }
            img.setPixel(x, y, c);
        }
    return img.convertToFormat(format);
}

// The expected region, one pixel at a time.
QRegion Inside(const QImage& mask) {
    QRegion r;
    const QRgb cut = mask.pixel(0, 0) & 0xFFFFFF;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((mask.pixel(x, y) & 0xFFFFFF) != cut) r += QRect(x, y, 1, 1);
    return r;
}

bool SamePixels(const QRegion& a, const QRegion& b) { return (a ^ b).isEmpty(); }

}  // namespace

TEST(RegionFromMask, CutsAwayTheTopLeftColour) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        bool empty;
    } cases[] = {
        {"one colour", {"....", "....", "...."}, true},
        {"1x1", {"."}, true},
        {"1x1 of a body colour", {"#"}, true},
        {"run to the right edge", {".....", "..###", "....."}, false},
        {"two runs split by one pixel", {"......", ".##.##", "......"}, false},
        {"colours inside all count", {"....", ".#wr", ".rw#"}, false},
        {"one unit off is inside", {"..", ".n"}, false},
        {"equal rows stack", {".....", ".###.", ".###.", ".###.", "#...#"}, false},
        {"top-left is body colour", {"##..", "#..#", "...."}, false},
    };
    for (const auto& c : cases) {
        const QImage mask = Mask(c.rows);
        const QRegion r = GraphLib::RegionFromMask(mask, mask.pixel(0, 0));
        EXPECT_EQ(r.isEmpty(), c.empty) << c.name;
        EXPECT_TRUE(SamePixels(r, Inside(mask))) << c.name;
        EXPECT_FALSE(r.contains(QPoint(0, 0))) << c.name;
    }
}

TEST(RegionFromMask, RunsEndAtTheWidthAndGapsStayOutside) {
    const QImage edge = Mask({".....", "..###", "....."});
    const QRegion r = GraphLib::RegionFromMask(edge, edge.pixel(0, 0));
    EXPECT_EQ(r.boundingRect(), QRect(2, 1, 3, 1));
    EXPECT_TRUE(r.contains(QPoint(4, 1)));

    const QImage split = Mask({"......", ".##.##", "......"});
    const QRegion s = GraphLib::RegionFromMask(split, split.pixel(0, 0));
    EXPECT_EQ(s.rectCount(), 2);
    EXPECT_FALSE(s.contains(QPoint(3, 1)));
    EXPECT_TRUE(s.contains(QPoint(2, 1)));
    EXPECT_TRUE(s.contains(QPoint(4, 1)));
}

TEST(RegionFromMask, ColourIsComparedAsTwentyFourBits) {
    // Alpha or a paletted mask change nothing: only red, green and blue count.
    const std::vector<const char*> rows = {"...#", ".##.", "#..."};
    const QImage rgb = Mask(rows);
    for (auto format : {QImage::Format_ARGB32, QImage::Format_RGB888, QImage::Format_Indexed8}) {
        const QImage other = Mask(rows, format);
        const QRegion r = GraphLib::RegionFromMask(other, other.pixel(0, 0));
        EXPECT_TRUE(SamePixels(r, Inside(rgb))) << int(format);
    }
    // A cut-away colour given with an alpha byte still matches.
    const QRegion r = GraphLib::RegionFromMask(rgb, qRgba(255, 0, 255, 0));
    EXPECT_TRUE(SamePixels(r, Inside(rgb)));
}

TEST(RegionFromMask, LargeIrregularMaskMatchesPixelByPixel) {
    QImage mask(97, 61, QImage::Format_RGB32);
    mask.fill(qRgb(255, 0, 255));
    unsigned seed = 7;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            if ((seed >> 16) % 3 == 0 || (y > 20 && y < 30)) mask.setPixel(x, y, qRgb(0, 0, 0));
        }
    mask.setPixel(0, 0, qRgb(255, 0, 255));
    const QRegion r = GraphLib::RegionFromMask(mask, mask.pixel(0, 0));
    EXPECT_TRUE(SamePixels(r, Inside(mask)));
    EXPECT_TRUE(GraphLib::RegionFromMask(QImage(), 0).isEmpty());
}
