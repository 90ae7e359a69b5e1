#include "base/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
std::function<void(int)> g_ender;
}  // namespace

void EndProcess(int code) {
    if (g_ender) {
        g_ender(code);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(code);
}

void SetProcessEnder(std::function<void(int)> ender) { g_ender = std::move(ender); }
