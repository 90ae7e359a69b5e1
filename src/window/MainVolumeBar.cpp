// The volume, whole: the volume bar's drawing and mouse handling, the level
// set by the bar, the keys and the desktop's player control, and mute, which
// silences the stream and disables the bar but keeps the level for the unmute.
#include <QPainter>
#include <algorithm>

#include "engine/PlayerCore.h"
#include "skin/PictureControl.h"
#include "skin/SkinBars.h"
#include "skin/SkinLabel.h"
#include "window/TForm1.h"

namespace {

// The level, held within 0..100, on the bar and, unless muted, in the stream.
void ApplyLevel(TForm1& form, int level) {
    form.State.VolumeLevel = std::clamp(level, 0, 100);
    form.DrawVolumeBar(form.State.VolumeLevel);
    if (!form.State.MuteOn) PlayerCore::SetVolume(form.State.VolumeLevel);
    form.PlayerChanged();
}

}  // namespace

void TForm1::DrawVolumeBar(int level) {
    TPictureControl* bar = PROGRESS_VOLUME;
    if (bar->Picture.isNull()) return;
    {
        QPainter painter(&bar->Picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect place(bar->pos(), bar->Picture.size());
        SkinBars::CopyFaceUnder(painter, place, SkinMain, bar->Picture.width());
        SkinBars::CopyFaceUnder(painter, place.translated(-VolumeDownAt), VolumeDown,
                                SkinBars::VolumeFillWidth(bar->Picture.width(), level));
    }
    bar->update();
}

void TForm1::SetVolume(int level) {
    if (State.MuteOn) return;  // the bar is disabled while muted, and the desktop is held to it
    ApplyLevel(*this, level);
}

void TForm1::VolumeStep(int step) {
    // Muted, the level is remembered for unmuting and the stream stays silent.
    ApplyLevel(*this, State.VolumeLevel + step);
}

void TForm1::BUTTON_MUTEClick() {
    // VolumeLevel is never changed by muting, so unmuting restores it.
    if (!State.MuteOn) {
        Opt_Mute->show();
        State.MuteOn = true;
        PlayerCore::SetVolume(0);
        PROGRESS_VOLUME->setEnabled(false);
    } else {
        PROGRESS_VOLUME->setEnabled(true);
        Opt_Mute->hide();
        State.MuteOn = false;
        PlayerCore::SetVolume(State.VolumeLevel);
    }
    PlayerChanged();
}

// A press alone changes nothing; every move while it lasts sets the level.
void TForm1::PROGRESS_VOLUMEMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    VolumeDragging = true;
    DrawVolumeBar(State.VolumeLevel);
}

void TForm1::PROGRESS_VOLUMEMouseMove(Qt::MouseButton, Qt::KeyboardModifiers, int x, int) {
    if (!VolumeDragging) return;
    SetVolume(SkinBars::PercentFromPointer(x, PROGRESS_VOLUME->width()));
}

void TForm1::PROGRESS_VOLUMEMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    VolumeDragging = false;
    DrawVolumeBar(State.VolumeLevel);
}
