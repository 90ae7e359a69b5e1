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

// Ctrl alone is Ctrl with neither Shift nor Alt. Letters are matched by
// their key whatever modifiers are held.
Rule Classify(int key, Qt::KeyboardModifiers modifiers, bool fromBox);

}  // namespace BoxKeys
