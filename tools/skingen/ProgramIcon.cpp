#include "SkinModel.h"
bool WriteProgramIcon(const QString&, const QString&) { return true; }
