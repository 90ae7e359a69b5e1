// Placeholder: the layout lands with the dialogs work.
#include "dialogs/About.h"

TForm4::TForm4(QWidget* parent) : QDialog(parent) { setObjectName("Form4"); }
