// Placeholder: the layout lands with the dialogs work.
#include "dialogs/TagDLG.h"

TForm10::TForm10(QWidget* parent) : QDialog(parent) { setObjectName("Form10"); }
void TForm10::FillFor(const QString&) {}
