// Placeholder: the skin loader and the bars land with the skin work.
#include "app/TForm1.h"

int TForm1::LoadSkin() { return -1; }
void TForm1::FormMouseDown() {}
void TForm1::DrawSeekBar(int, bool) {}
void TForm1::DrawVolumeBar(int) {}
void TForm1::TRACKBAR_SONGMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::TRACKBAR_SONGMouseMove(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::TRACKBAR_SONGMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::PROGRESS_VOLUMEMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::PROGRESS_VOLUMEMouseMove(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::PROGRESS_VOLUMEMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TForm1::BUTTON_PLAYLISTClick() {}
void TForm1::EnumerateSkins(const QString&) {}
void TForm1::AddSkinMenuItem(const QString&) {}
void TForm1::SkinMenuClick(QAction*) {}
void TForm1::N11Click() {}
