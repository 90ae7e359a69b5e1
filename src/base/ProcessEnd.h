#pragma once
// Ending the process at once, nothing saved (a start without any skin, a quit
// inside a long loop). Tests replace the way it ends so that they can watch
// it happen.
#include <functional>

void EndProcess(int code);
void SetProcessEnder(std::function<void(int)> ender);
