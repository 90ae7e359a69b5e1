#pragma once
// The top of every handler: an AppError that reaches it is shown in the
// default error box and ends the handler.
#include "base/AppError.h"

class QWidget;

// Shows the default error box ("SonvaraPlayer", stop icon, OK) for an error
// that reached the top of a handler.
void ShowHandlerError(QWidget* parent, const AppError& error);

// Runs a handler body; an AppError ends it and is shown in the error box.
template <class F>
void Guarded(QWidget* parent, F&& body) {
    try {
        body();
    } catch (const AppError& e) {
        ShowHandlerError(parent, e);
    }
}
