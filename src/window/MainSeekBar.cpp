// The seek bar, whole: its drawing, its mouse handling, the seek itself
// (the one way to seek, for the bar, the keys and the desktop's player
// control) and the keys' one-percent steps.
#include <QPainter>
#include <algorithm>

#include "base/SonvaraTimer.h"
#include "engine/PlayerCore.h"
#include "engine/TimeText.h"
#include "skin/PictureControl.h"
#include "skin/SkinBars.h"
#include "window/TForm1.h"

void TForm1::DrawSeekBar(int percent, bool dragging) {
    TPictureControl* bar = TRACKBAR_SONG;
    if (bar->Picture.isNull()) return;  // before the first skin
    const QImage& thumb = dragging ? SeekDragThumb : SeekThumb;
    // The clock asks for the bar on every tick, but the thumb moves only every
    // few seconds: the same picture again is neither recomposed nor repainted.
    const SeekBarPicture picture{SkinBars::SeekThumbX(bar->width(), thumb.width(), percent), thumb.cacheKey(),
                                 SkinMain.cacheKey(), bar->Picture.cacheKey()};
    if (picture == SeekBarShown) return;
    {
        QPainter painter(&bar->Picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        SkinBars::CopyFaceUnder(painter, QRect(bar->pos(), bar->Picture.size()), SkinMain,
                                bar->Picture.width());
        if (!thumb.isNull()) painter.drawImage(QPoint(picture.thumbX, 0), thumb);
    }
    SeekBarShown = picture;
    SeekBarShown.bar = bar->Picture.cacheKey();  // the key the bar has after this drawing
    bar->update();
}

void TForm1::SeekToSeconds(int seconds) {
    if (State.StoppedFlag) return;  // nothing to seek in
    PlayerCore::SeekSeconds(seconds);
    // The bar follows at once, also while paused, when the clock shows no
    // change. A bar that points at that second already (the release of a
    // drag, a key's step) stays where it was put.
    if (PlayerCore::SecondsAtPercent(SeekPercent, State.TrackSeconds) != seconds)
        SeekPercent = TimeText::SeekPercentOf(seconds, State.TrackSeconds);
    DrawSeekBar(SeekPercent, false);
    PlayerChanged(PlayerChange::Seeked);
    WakeClock();
}

void TForm1::SeekStep(int percent) {
    // Kept in 0..100: below 0 there is nothing to seek to, and the end of the
    // track is 100, from where a step on goes to the next entry.
    SeekPercent = std::clamp(SeekPercent + percent, 0, 100);
    DrawSeekBar(SeekPercent, false);
    SeekToSeconds(PlayerCore::SecondsAtPercent(SeekPercent, State.TrackSeconds));
    if (percent > 0 && SeekPercent >= 100) SkipEntries(1);
}

// While the pointer drags the thumb the clock is held, so that only the user
// moves it; the sound jumps once, on the release.
void TForm1::TRACKBAR_SONGMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
    SeekDragging = true;
    Timer3->SetEnabled(false);
    SeekPercent = SkinBars::PercentFromPointer(x, TRACKBAR_SONG->width());
    DrawSeekBar(SeekPercent, true);
}

void TForm1::TRACKBAR_SONGMouseMove(Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
    if (!SeekDragging) return;
    SeekPercent = std::clamp(SkinBars::PercentFromPointer(x, TRACKBAR_SONG->width()), 0, 100);
    DrawSeekBar(SeekPercent, true);
}

void TForm1::TRACKBAR_SONGMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    SeekDragging = false;
    StartClock();  // the press held it; the release always lets it run again
    SeekToSeconds(PlayerCore::SecondsAtPercent(SeekPercent, State.TrackSeconds));
}
