// Placeholder: the dialogs land with the dialogs work.
#include "app/TForm1.h"

void TForm1::N18Click() {}
void TForm1::BUTTON_ABOUTClick() {}
