#pragma once
// Applying a skin description (skin.ini) to the window's named controls, in
// its fixed order: the mask and the three whole-window pictures, the
// window's size and outline, the buttons, the bars, the playlist box, the
// labels, the title line, the waveform panel and the collapsed size, then
// the bars drawn over the new face. What the window does with the result
// beyond that (the waveform surface, the current entry's format) stays the
// window's.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;
class SkinControls;

namespace SkinApply {

// The skin state that a load replaces, where its owner keeps it. Each step
// replaces its part as it is done, so a load that fails half-way leaves the
// earlier steps of the new skin and the later ones of the old. Only what is
// drawn after the load is kept: the face, and of the pressed picture the
// piece under the volume bar (VolumeDown, whose top-left corner is at
// VolumeDownAt in the window). The mask is done with once the outline is
// cut, and the hover and pressed pictures once the buttons have their
// pieces: a whole-window picture each.
struct SkinState {
    QImage &SkinMain, &VolumeDown;
    QPoint& VolumeDownAt;
    QImage &SeekThumb, &SeekDragThumb;
    int &SkinWidth, &SkinHeight, &CollapsedWidth, &CollapsedHeight;
};

// The bars are drawn by their owner: the seek bar once its thumbs are
// loaded, and both again once every component stands at its new place.
struct BarDrawing {
    std::function<void()> redrawSeekBar;
    std::function<void()> redrawVolumeBar;
};

// Applies folder + "skin.ini" (folder ends in "/", or is empty for the
// current folder) to `window` and the controls. 1 when the whole skin was
// applied, -1 when there is no skin.ini (then nothing was changed); any
// other failure throws AppError with the text the user sees.
int ApplySkin(const QString& folder, QWidget* window, const SkinControls& controls, const SkinState& state,
              const BarDrawing& bars);

// left, top, width, height from four consecutive fields from `first` on,
// each converted and set in turn, so a bad field leaves the ones before it
// applied. leftOffset is added to the left.
void SetBounds(QWidget* control, const QStringList& fields, int first, int leftOffset = 0);
// A label's or the title line's font fields from `first` on: name, size in
// points, colour, each applied before the next is converted.
void SetFontFields(QWidget* control, const QStringList& fields, int first);
// A style field: a negative one keeps the font's style.
void SetFontStyle(QWidget* control, std::int32_t style);

}  // namespace SkinApply
