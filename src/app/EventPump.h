#pragma once
// "Let the window process its pending messages" during long loops (folder
// scans, box rebuilds, web imports). Asking Qt costs a system call, so the
// pump runs the event loop at most once a millisecond, and after a pump that
// took a while it waits nine times as long before the next; the window stays
// responsive to a person while a long list is rebuilt in linear time.
void ProcessPendingMessages();
