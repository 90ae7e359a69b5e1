// Placeholder: the playlist box handlers land with the playlist box work.
#include "app/TForm1.h"

void TForm1::PLAY_LISTDblClick() {}
bool TForm1::PLAY_LISTKeyDown(QKeyEvent*, bool) { return false; }
bool TForm1::PLAY_LISTKeyPress(QKeyEvent*) { return true; }
void TForm1::PLAY_LISTMouseDown(QMouseEvent*) {}
void TForm1::PLAY_LISTMouseMove(QMouseEvent*) {}
void TForm1::PLAY_LISTMouseUp(QMouseEvent*) {}
void TForm1::BUTTON_REMOVEClick() {}
void TForm1::N3Click() {}
void TForm1::N4Click() {}
void TForm1::N5Click() {}
void TForm1::N12Click() {}
void TForm1::DropFileTarget1Drop(Qt::KeyboardModifiers, QPoint, int) {}
