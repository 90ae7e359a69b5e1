// Placeholder: the life cycle lands with the application shell work.
#include "app/TForm1.h"

#include <QCloseEvent>

void TForm1::FormCreate() {}
void TForm1::FormShow() { setWindowTitle("Sonvara v1.0 beta"); }
void TForm1::FormClose() {}
void TForm1::FormDestroy() {}
void TForm1::WMCopyData(const QString&) {}
void TForm1::BUTTON_QUITClick() { close(); }
void TForm1::BUTTON_MINIMIZEClick() { showMinimized(); }
void TForm1::Timer2Timer() {}
