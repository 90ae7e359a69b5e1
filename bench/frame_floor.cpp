// The least a 66.6-frames-a-second picture in an X window costs: a window of
// the default skin's size, and every 15 ms a changed picture of the waveform
// panel's size put through a shared-memory segment and flushed, from an
// event loop that sleeps in poll on the X connection until the next frame's
// time, as the player's does. No drawing, no sound, no toolkit: what is left is the
// wake-up of this process and of the X server per frame and the put itself.
// The player's CPU script runs it as the "putfloor" case, with the X
// server's share, so that the player's figures can be read against the cost
// of the frame rate alone on the same machine in the same rounds.
//   usage: frame_floor [width height period-ms]   (104 46 15 by default)
#include <poll.h>
#include <time.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int width = argc > 3 ? std::atoi(argv[1]) : 104;
    const int height = argc > 3 ? std::atoi(argv[2]) : 46;
    const long periodNs = (argc > 3 ? std::atol(argv[3]) : 15) * 1000000L;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "frame_floor: no X server\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 400, 440, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    const int shmid = shmget(IPC_PRIVATE, pixels * 4, IPC_CREAT | 0600);
    auto* bits = shmid >= 0 ? static_cast<std::uint32_t*>(shmat(shmid, nullptr, 0)) : nullptr;
    if (bits == nullptr || bits == reinterpret_cast<std::uint32_t*>(-1)) {
        std::fprintf(stderr, "frame_floor: no shared memory\n");
        return 2;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, std::uint32_t(shmid), 1));
    shmctl(shmid, IPC_RMID, nullptr);
    if (error != nullptr) {
        std::fprintf(stderr, "frame_floor: the X server cannot read shared memory\n");
        return 2;
    }

    // The next frame's time kept on a fixed grid, slept for in poll's timeout: one system call a frame
    // besides the put's own, as an event loop with one timer makes.
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    std::int64_t due = now() + periodNs;
    pollfd fds[1] = {{xcb_get_file_descriptor(c), POLLIN, 0}};
    for (std::uint32_t frame = 0;; ++frame) {
        const std::int64_t left = due - now();
        if (left > 0) {
            poll(fds, 1, int((left + 999999) / 1000000));
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
            if (xcb_connection_has_error(c)) return 0;
            if (due - now() > 0) continue;
        }
        due += periodNs;
        // A picture unlike the last, so that nothing upstream could skip it.
        for (std::size_t i = 0; i < pixels; ++i) bits[i] = frame * 2654435761u + std::uint32_t(i);
        xcb_shm_put_image(c, window, gc, std::uint16_t(width), std::uint16_t(height), 0, 0, std::uint16_t(width),
                          std::uint16_t(height), 20, 59, screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        xcb_flush(c);
    }
}
