#include "playlistbox/BoxKeys.h"

#include <string>

namespace BoxKeys {

namespace {

// The US layout's letters by X key code. The letter block has the same key
// codes in the evdev and the older XFree86 key code sets (scan code + 8).
int UsLetterAt(std::uint32_t keyCode) {
    static constexpr struct {
        std::uint32_t first;
        const char* letters;
    } rows[] = {{24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};
    for (const auto& row : rows) {
        const std::uint32_t length = std::uint32_t(std::char_traits<char>::length(row.letters));
        if (keyCode >= row.first && keyCode < row.first + length) return row.letters[keyCode - row.first];
    }
    return 0;
}

}  // namespace

int ShortcutKey(int key, std::uint32_t keyCode) {
    // Keys without a character (arrows, Enter, ...) and every ASCII
    // character stay what the layout made of them.
    const bool special = key >= Qt::Key_Escape;
    const bool ascii = key > 0 && key < 0x80;
    if (special || ascii) return key;
    const int letter = UsLetterAt(keyCode);
    return letter ? letter : key;
}

Rule Classify(int key, Qt::KeyboardModifiers modifiers, bool fromBox, std::uint32_t keyCode) {
    key = ShortcutKey(key, keyCode);
    const bool ctrlAlone =
        (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier));
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {Action::PlaySelected, false};
        case Qt::Key_Space:
            return {Action::PauseResume, true};
        case Qt::Key_Left:
            return {ctrlAlone ? Action::SeekBack : Action::Previous, true};
        case Qt::Key_Right:
            return {ctrlAlone ? Action::SeekForward : Action::Next, true};
        case Qt::Key_Up:
            return ctrlAlone ? Rule{Action::VolumeUp, true} : Rule{};
        case Qt::Key_Down:
            return ctrlAlone ? Rule{Action::VolumeDown, true} : Rule{};
        case Qt::Key_Delete:
            return fromBox ? Rule{Action::RemoveSelected, false} : Rule{};
        case Qt::Key_M:
            return {Action::Mute, false};
        case Qt::Key_Q:
            return {Action::Stop, false};
        case Qt::Key_R:
            return {Action::Repeat, false};
        case Qt::Key_S:
            return {Action::Shuffle, false};
        default:
            return {};
    }
}

}  // namespace BoxKeys
