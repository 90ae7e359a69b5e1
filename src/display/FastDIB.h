#pragma once
// TFastDIB: an off-screen 32-bit surface, top-down, each pixel four bytes in
// the order blue, green, red and a fourth byte that the waveform never sets.
// Rows are exactly 4 × width bytes and follow each other directly, so the
// memory is the layout of a QImage in Format_RGB32 on a little-endian machine.
// Pixels are addressed through the row table: Pixels[y][x].
#include <QImage>
#include <cstdint>
#include <vector>

class TVisBox;

struct TFColorA {
    std::uint8_t b, g, r, a;
};
static_assert(sizeof(TFColorA) == 4, "a pixel is four bytes");

class TFastDIB {
public:
    TFastDIB() = default;
    ~TFastDIB();
    TFastDIB(const TFastDIB&) = delete;
    TFastDIB& operator=(const TFastDIB&) = delete;

    // A new black surface of that size; the previous memory and row table are
    // freed. Only 32 bits per pixel is supported; any other depth, or a size
    // of zero, leaves the surface empty.
    void SetSize(int width, int height, int bitsPerPixel);
    // Frees the memory and the row table; the surface has no size afterwards.
    void Destroy();

    // One block copy of the whole surface onto the panel at (x, y).
    void Draw(TVisBox* target, int x, int y) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bpp() const { return bpp_; }
    int BWidth() const { return bwidth_; }  // bytes per row
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // The row table, top row first; empty while the surface has no size.
    TFColorA* const* Pixels() const { return rows_.data(); }
    TFColorA* Row(int y) const { return rows_[static_cast<std::size_t>(y)]; }

    // The surface seen as an image (it shares the surface's memory; it is
    // valid until the next SetSize or Destroy).
    const QImage& Image() const { return image_; }

private:
    int width_ = 0, height_ = 0, bpp_ = 0, bwidth_ = 0;
    std::vector<std::uint32_t> bits_;
    std::vector<TFColorA*> rows_;
    QImage image_;
};
