#pragma once
// "Let the window process its pending messages" during long loops (folder
// scans, box rebuilds, web imports). Asking Qt costs a system call, so the
// pump runs the event loop at most once a millisecond, and after a pump that
// cost a while it rests nine times as long before the next, so that pumping
// takes about a tenth of a long loop and the loop stays linear in its
// length. The cost counted is the pump's own work: time a nested modal loop
// (a message box waiting for its answer) spent waiting for the user is not
// work. However much a pump cost, pending events run again within 50 ms.
#include <chrono>
#include <functional>

void ProcessPendingMessages();

namespace EventPump {
constexpr std::chrono::milliseconds kLongestRest{50};
// The cost of the last pump, as the rest after it was worked out from.
std::chrono::steady_clock::duration LastCost();
// Runs after every pump. The program entry ends the process from it once
// the main window has closed: a scan or an import still running below the
// pump works for a window that is gone, and would keep the process (and the
// paths that later starts hand to it) alive for nothing.
void SetAfterPump(std::function<void()> hook);
// How many pumps are running now: a handler that a pump runs sees one more
// than the loop that pumped.
int Depth();
}  // namespace EventPump
