#include "playlist/BoxKeys.h"

#include "audio/PlayerCore.h"

namespace BoxKeys {

Rule Classify(int key, Qt::KeyboardModifiers modifiers, bool fromBox) {
    const bool ctrlAlone = (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return {Action::PlaySelected, false};
        case Qt::Key_Space: return {Action::PauseResume, true};
        case Qt::Key_Left: return {ctrlAlone ? Action::SeekBack : Action::Previous, true};
        case Qt::Key_Right: return {ctrlAlone ? Action::SeekForward : Action::Next, true};
        case Qt::Key_Up: return ctrlAlone ? Rule{Action::VolumeUp, true} : Rule{};
        case Qt::Key_Down: return ctrlAlone ? Rule{Action::VolumeDown, true} : Rule{};
        case Qt::Key_Delete: return fromBox ? Rule{Action::RemoveSelected, false} : Rule{};
        case Qt::Key_M: return {Action::Mute, false};
        case Qt::Key_Q: return {Action::Stop, false};
        case Qt::Key_R: return {Action::Repeat, false};
        case Qt::Key_S: return {Action::Shuffle, false};
        default: return {};
    }
}

}  // namespace BoxKeys
