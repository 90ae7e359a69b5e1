#pragma once
// An error raised inside a handler. The handler's caller shows its text in the
// default error box and the rest of the handler is skipped, as the user expects
// from a failed action (ui/Guarded.h does the showing, and writes it to the
// diagnostic log).
#include <QString>
#include <stdexcept>

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), text_(message) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};
