#pragma once
// The keyboard shortcuts of the playlist box, which the main window shares:
// which action a key stands for and whether the box's own key handling is
// skipped for it.
#include <Qt>
#include <cstdint>

namespace BoxKeys {

enum class Action {
    None,
    PlaySelected,    // Enter
    PauseResume,     // Space
    SeekBack,        // Ctrl+Left
    Previous,        // Left
    SeekForward,     // Ctrl+Right
    Next,            // Right
    VolumeUp,        // Ctrl+Up
    VolumeDown,      // Ctrl+Down
    RemoveSelected,  // Delete, from the box only
    Mute,            // M
    Stop,            // Q
    Repeat,          // R
    Shuffle,         // S
};

struct Rule {
    Action action = Action::None;
    bool consumed = false;
};

// The key as the shortcuts see it. M, Q, R and S are keys, not letters: a
// layout that types Latin letters names them itself, and under any other
// layout (Russian, Greek, ...) a key that types no Latin character counts
// as the Latin letter that the US layout has on it. keyCode is the X
// keyboard's key code of the key (as on X11 and Wayland), 0 when unknown.
int ShortcutKey(int key, std::uint32_t keyCode);

// Ctrl alone is Ctrl with neither Shift nor Alt. Letters are matched by
// their key (see ShortcutKey) whatever modifiers are held.
Rule Classify(int key, Qt::KeyboardModifiers modifiers, bool fromBox, std::uint32_t keyCode = 0);

}  // namespace BoxKeys
