#include "display/FramePut.h"

#include <QImage>
#include <QWindow>
#include <cstring>
#include <limits>
#include <vector>

#if SONVARA_HAVE_XCB
#include <QGuiApplication>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#endif

#if SONVARA_HAVE_XCB

namespace {
// Shared pictures the server reads in turn: a segment is written again only
// two frames after its put was sent, by when the server has long copied it.
constexpr int kSegments = 3;

// The rows of `from` in `image`, side by side at `to`, as the protocol takes them.
void PackRows(std::uint8_t* to, const QImage& image, const QRect& from) {
    const std::size_t rowBytes = std::size_t(from.width()) * 4;
    for (int row = 0; row < from.height(); ++row)
        std::memcpy(to + rowBytes * std::size_t(row),
                    image.constScanLine(from.y() + row) + std::size_t(from.x()) * 4, rowBytes);
}

struct Segment {
    xcb_shm_seg_t id = 0;
    std::uint8_t* bits = nullptr;
    std::size_t size = 0;
};

// Lets go of a segment here, and on the server when its connection is still there.
void Drop(Segment& s, xcb_connection_t* live) {
    if (s.id != 0 && live != nullptr) xcb_shm_detach(live, s.id);
    if (s.bits != nullptr) shmdt(s.bits);
    s = Segment{};
}

// The running application's X connection; null off X11 or without an application.
xcb_connection_t* ProgramConnection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The connection a Later put left requests waiting on (only the user-interface thread puts).
xcb_connection_t* unflushed = nullptr;

void Send(xcb_connection_t* c, FramePut::Flush flush) {
    if (flush == FramePut::Flush::Later) {
        unflushed = c;
        return;
    }
    xcb_flush(c);
    if (unflushed == c) unflushed = nullptr;
}
}  // namespace

struct FramePut::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    bool usable = false;  // the window takes 32-bit little-endian pixels
    bool shmTried = false;
    bool shmWorks = false;
    Segment segments[kSegments];
    int next = 0;
    std::vector<std::uint8_t> packed;  // the socket put's rows, side by side

    ~State() { Release(); }

    // The X connection this state was made on, while it is still the program's: at the very end the
    // application and its connection may be gone before the panel is.
    xcb_connection_t* Live() const { return ProgramConnection() == connection ? connection : nullptr; }
    // The program's X connection, looked up once per application (a lookup per frame costs more than the
    // put); null off X11.
    const QObject* app = nullptr;
    xcb_connection_t* appConnection = nullptr;
    xcb_connection_t* Connection() {
        if (qGuiApp != app) {
            app = qGuiApp;
            appConnection = ProgramConnection();
        }
        return appConnection;
    }
    void ReleaseSegments() {
        xcb_connection_t* live = Live();
        for (Segment& s : segments) Drop(s, live);
    }
    void Release() {
        ReleaseSegments();
        if (xcb_connection_t* live = Live()) {
            if (gc != 0) xcb_free_gc(live, gc);
            xcb_flush(live);
        }
        gc = 0;
        window = 0;
        usable = false;
    }

    // Once per window: its depth, the server's layout of that depth, a GC.
    bool Bind(xcb_connection_t* c, xcb_window_t w) {
        if (c == connection && w == window) return usable;
        Release();
        connection = c;
        window = w;
        shmTried = false;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (geometry == nullptr) return false;
        depth = geometry->depth;
        std::free(geometry);
        const xcb_setup_t* setup = xcb_get_setup(c);
        const bool littleEndian = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        bool words = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it))
            if (it.data->depth == depth) words = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
        if (!littleEndian || !words || (depth != 24 && depth != 32)) return false;
        gc = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, gc, w, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        usable = true;
        return true;
    }

    // A segment of at least `size` bytes, made (and attached on the server) when needed. A server that
    // cannot attach it, a remote one say, turns shared memory off for this window.
    Segment* SegmentFor(std::size_t size) {
        if (!shmTried) {
            shmTried = true;
            const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection, &xcb_shm_id);
            shmWorks = ext != nullptr && ext->present;
        }
        if (!shmWorks) return nullptr;
        Segment& s = segments[next];
        next = (next + 1) % kSegments;
        if (s.size >= size) return &s;
        Drop(s, connection);
        const int shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmid < 0) return Fail();
        void* bits = shmat(shmid, nullptr, 0);
        if (bits == reinterpret_cast<void*>(-1)) {
            shmctl(shmid, IPC_RMID, nullptr);
            return Fail();
        }
        s.id = xcb_generate_id(connection);
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_shm_attach_checked(connection, s.id, std::uint32_t(shmid), 1));
        // Marked for removal at once: it goes when both sides have let go, even if this process dies.
        shmctl(shmid, IPC_RMID, nullptr);
        if (error != nullptr) {
            std::free(error);
            shmdt(bits);
            s = Segment{};
            return Fail();
        }
        s.bits = static_cast<std::uint8_t*>(bits);
        s.size = size;
        return &s;
    }
    Segment* Fail() {
        shmWorks = false;
        ReleaseSegments();
        return nullptr;
    }
};

FramePut::FramePut() : state_(std::make_unique<State>()) {}
FramePut::~FramePut() = default;

void FramePut::FlushPending() {
    if (unflushed == nullptr) return;
    // Only while it is still the program's connection: at the very end it may be gone.
    if (unflushed == ProgramConnection()) xcb_flush(unflushed);
    unflushed = nullptr;
}

FramePut::Way FramePut::Put(QWindow* window, const QImage& image, const QRect& area, Flush flush) {
    if (window == nullptr || image.depth() != 32 || !image.rect().contains(area) || area.isEmpty())
        return Way::None;
    State& st = *state_;
    xcb_connection_t* c = st.Connection();
    if (c == nullptr || xcb_connection_has_error(c)) return Way::None;
    if (!st.Bind(c, static_cast<xcb_window_t>(window->winId()))) return Way::None;
    // The protocol's sizes and places are 16-bit; anything beyond is left to Qt.
    constexpr int kMax = std::numeric_limits<std::int16_t>::max();
    if (area.width() > kMax || area.height() > kMax || area.x() > kMax || area.y() > kMax) return Way::None;
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    const std::size_t bytes = rowBytes * std::size_t(area.height());
    const auto w = std::uint16_t(area.width()), h = std::uint16_t(area.height());
    const auto x = std::int16_t(area.x()), y = std::int16_t(area.y());
    if (Segment* s = st.SegmentFor(bytes)) {
        PackRows(s->bits, image, area);
        xcb_shm_put_image(c, st.window, st.gc, w, h, 0, 0, w, h, x, y, st.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                          s->id, 0);
        Send(c, flush);
        return Way::Shared;
    }
    // One request through the socket; a panel too big for one request is left to Qt.
    if (bytes + 64 > std::size_t(xcb_get_maximum_request_length(c)) * 4) return Way::None;
    const std::uint8_t* data = image.constScanLine(area.y()) + std::size_t(area.x()) * 4;
    if (std::size_t(image.bytesPerLine()) != rowBytes) {
        st.packed.resize(bytes);
        PackRows(st.packed.data(), image, area);
        data = st.packed.data();
    }
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, st.window, st.gc, w, h, x, y, 0, st.depth,
                  std::uint32_t(bytes), data);
    Send(c, flush);
    return Way::Socket;
}

#else  // built without X11: Qt flushes every frame

struct FramePut::State {};
FramePut::FramePut() : state_(std::make_unique<State>()) {}
FramePut::~FramePut() = default;
FramePut::Way FramePut::Put(QWindow*, const QImage&, const QRect&, Flush) { return Way::None; }
void FramePut::FlushPending() {}

#endif
