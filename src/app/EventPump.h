#pragma once
// "Let the window process its pending messages" during long loops (folder
// scans, box rebuilds, web imports). Asking Qt costs a system call, so the
// pump runs the event loop at most once a millisecond; the window stays just
// as responsive to a person.
void ProcessPendingMessages();
