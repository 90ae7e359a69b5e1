// Placeholder: the settings land with the settings work.
#include "app/TForm1.h"

void TForm1::LoadSettings() {}
void TForm1::SaveSettings() {}
void TForm1::AskAssociation() {}
