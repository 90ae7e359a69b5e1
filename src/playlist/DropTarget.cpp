// Placeholder: the drop target lands with the drag-and-drop work.
#include "playlist/DropTarget.h"

void TDropTarget::Register(QWidget*) {}
void TDropTarget::Unregister(QWidget*) {}
