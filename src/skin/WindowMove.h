#pragma once
// Moving the borderless window by its face: the window system runs the move
// loop, as if a title bar had been grabbed.
class QWidget;

namespace WindowMove {

// Starts the system move of the widget's window. Returns false when the
// window system cannot move it (no window manager, offscreen).
bool Start(QWidget* window);
// How many moves have been asked for since the start; lets tests see that a
// press reached the face.
int Requests();

}  // namespace WindowMove
