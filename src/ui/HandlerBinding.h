#pragma once
// The one way a handler is bound to an event (a menu item, a timer, a button,
// a bar, the box's keys and mouse, the title line): the bound call runs the
// handler inside Guarded, so an AppError from any handler is shown in the
// default error box and the rest of that handler is skipped; the event loop
// goes on. A handler with a result (a key handler's "consumed") gives the
// result's default when it fails.
#include <QAction>
#include <QObject>
#include <QWidget>
#include <type_traits>
#include <utility>

#include "ui/Guarded.h"

namespace HandlerBinding {

namespace Detail {

template <class R, class... A, class F>
auto Guarding(QWidget* window, F call) {
    return [window, call = std::move(call)](A... args) -> R {
        if constexpr (std::is_void_v<R>) {
            Guarded(window, [&] { call(std::forward<A>(args)...); });
        } else {
            R result{};
            Guarded(window, [&] { result = call(std::forward<A>(args)...); });
            return result;
        }
    };
}

template <class F, class C, class R, class... A>
auto GuardingCallable(QWidget* window, F call, R (C::*)(A...) const) {
    return Guarding<R, A...>(window, std::move(call));
}

}  // namespace Detail

// A window's handler by its member function: Guard(this, &TForm1::N1Click).
// The bound call takes the handler's own parameters.
template <class W, class R, class... A>
auto Guard(W* window, R (W::*handler)(A...)) {
    return Detail::Guarding<R, A...>(
        window, [window, handler](A... args) -> R { return (window->*handler)(std::forward<A>(args)...); });
}

// A handler written in place (a lambda with fixed parameters, e.g. one that
// adds an argument of its own): Guard(this, [this](QKeyEvent* e) { ... }).
template <class F>
auto Guard(QWidget* window, F call) {
    return Detail::GuardingCallable(window, std::move(call), &F::operator());
}

// A menu item: its handler runs guarded whenever the item is chosen.
template <class W, class H>
void BindAction(QAction* action, W* window, H handler) {
    QObject::connect(action, &QAction::triggered, window, Guard(window, std::move(handler)));
}

}  // namespace HandlerBinding
