#pragma once
// An error raised inside a handler. The handler's caller shows its text in the
// default error box and the rest of the handler is skipped, as the user expects
// from a failed action; nothing is logged.
#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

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
