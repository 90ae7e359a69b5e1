// Placeholder: loading, saving, adding and importing land with the playlist work.
#include "app/TForm1.h"

void TForm1::BUTTON_LOADClick() {}
void TForm1::BUTTON_SAVEClick() {}
void TForm1::BUTTON_ADDClick() {}
void TForm1::N1Click() {}
void TForm1::N2Click() {}
void TForm1::BUTTON_INTERNETClick() {}
