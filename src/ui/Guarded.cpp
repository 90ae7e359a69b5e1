#include "ui/Guarded.h"

#include "base/DiagnosticLog.h"
#include "base/ProgramNames.h"
#include "ui/UiDialogs.h"

void ShowHandlerError(QWidget* parent, const AppError& error) {
    DiagnosticLog::Write(DiagnosticLog::Level::Error, error.text());
    UiDialogs::ShowMessage(parent, {error.text(), QString(ProgramNames::kApplicationName),
                                    UiDialogs::Icon::Stop, UiDialogs::Buttons::Ok});
}
