#include "display/StartupActivation.h"

#include <QWidget>

#if SONVARA_HAVE_XCB
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

bool IsStartupId(const QByteArray& id) {
    if (id.isEmpty() || id.size() > 1024) return false;
    for (const char c : id)
        if (c <= ' ' || c > '~' || c == '"' || c == '\\') return false;
    return true;
}

namespace StartupActivation {

unsigned TimestampOf(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return 0;
    bool ok = false;
    const unsigned long time = startupId.mid(at + 5).toULong(&ok);
    return ok && time <= 0xFFFFFFFFul ? unsigned(time) : 0;
}

}  // namespace StartupActivation

#if SONVARA_HAVE_XCB

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    const xcb_window_t root = tree ? tree->root : 0;
    std::free(tree);
    return root;
}

constexpr std::uint32_t kRootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;

// The startup-notification protocol's message: its text in pieces of 20
// bytes, the first under _NET_STARTUP_INFO_BEGIN, the rest under
// _NET_STARTUP_INFO, the text's NUL included.
void SendStartupInfo(xcb_connection_t* c, xcb_window_t root, xcb_window_t from, const QByteArray& text) {
    const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
    const QByteArray bytes = text + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = from;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + at,
                    size_t(std::min<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

}  // namespace

void ActivateForLaunch(QWidget* window, const QByteArray& startupId) {
    if (!window || !IsStartupId(startupId)) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = RootOf(c, id);
    if (!root) return;
    const std::uint32_t time = StartupActivation::TimestampOf(startupId);

    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_STARTUP_ID"), Atom(c, "UTF8_STRING"), 8,
                        std::uint32_t(startupId.size()), startupId.constData());
    if (time != 0)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32,
                            1, &time);
    // Source 1: an application's own request, at the launch's time.
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = id;
    activate.type = Atom(c, "_NET_ACTIVE_WINDOW");
    activate.data.data32[0] = 1;
    activate.data.data32[1] = time;
    activate.data.data32[2] = 0;
    xcb_send_event(c, 0, root, kRootMask, reinterpret_cast<const char*>(&activate));

    // The id has passed the check above: no quote or backslash to escape.
    SendStartupInfo(c, root, id, "remove: ID=" + startupId);
    xcb_flush(c);
}

#else

void ActivateForLaunch(QWidget*, const QByteArray&) {}

#endif
