// Placeholder: track start and the clock land with the playback work.
#include "app/TForm1.h"

void TForm1::StartTrack(const QString&) {}
void TForm1::StopAndReset() {}
void TForm1::NextTrack(bool) {}
void TForm1::PreviousTrack(bool) {}
void TForm1::Timer3Timer() {}
void TForm1::Timer4Timer() {}
void TForm1::BUTTON_PLAYClick() {}
void TForm1::BUTTON_STOPClick() {}
void TForm1::BUTTON_SKIPClick() {}
void TForm1::BUTTON_REVERSEClick() {}
void TForm1::BUTTON_MUTEClick() {}
void TForm1::BUTTON_REPEATClick() {}
void TForm1::BUTTON_SHUFFLEClick() {}
void TForm1::Curent_TimeClick() {}
