#include "skin/WindowMove.h"

#include <QWidget>
#include <QWindow>

namespace WindowMove {
namespace {
int g_requests = 0;
}

bool Start(QWidget* window) {
    ++g_requests;
    QWidget* top = window ? window->window() : nullptr;
    QWindow* handle = top ? top->windowHandle() : nullptr;
    return handle && handle->startSystemMove();
}

int Requests() { return g_requests; }

}  // namespace WindowMove
