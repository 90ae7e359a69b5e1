// Placeholder: the drag out lands with the drag-and-drop work.
#include "playlist/DropSource.h"

Qt::DropAction TDropFileSource::Execute(QWidget*) { return Qt::IgnoreAction; }
