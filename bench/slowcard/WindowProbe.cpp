// How long a window's thread goes without answering, measured from outside: the probe asks the
// window the desktop's "are you there" question (_NET_WM_PING, which a desktop uses to call a
// window "Not Responding") every few milliseconds and times each answer. A Qt window answers
// on its window thread, between the events and paints it handles, so a wait here is a time
// the window could not paint either.
//
//     windowprobe WINDOW [SECONDS] [INTERVAL_MS]     (WINDOW: id from xdotool search --name ...)
//
// Prints each wait above 100 ms as it ends, and at the end (after SECONDS, on Ctrl+C, or when the
// window closes) the pings, their answers and the longest wait.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WINDOW [SECONDS] [INTERVAL_MS]\n", argv[0]);
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = argc > 2 ? std::atof(argv[2]) : 0; // 0: until stopped
    const double interval = argc > 3 ? std::atof(argv[3]) : 10;
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });

    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "windowprobe: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS"), ping = Atom(c, "_NET_WM_PING");
    // Answers go to the root window, to those who listen to its own changes (as Qt sends them)
    // or to its children's (as window managers expect them).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // And we hear the window go.
    const uint32_t windowMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &windowMask));
    if (error) {
        std::fprintf(stderr, "windowprobe: no window 0x%x\n", unsigned(window));
        return 1;
    }

    // Our pings carry a serial of our own in place of the server time, so that the window
    // manager's own pings are told apart.
    constexpr uint32_t kMark = 0x7e000000;
    std::map<uint32_t, double> outstanding;
    uint32_t serial = 0;
    long sent = 0, answered = 0, over100 = 0;
    double longest = 0, stallEnd = 0;
    const double start = Now();
    double nextPing = start;
    bool gone = false;
    while (!g_stop && !gone && (seconds <= 0 || Now() - start < seconds * 1000)) {
        const double now = Now();
        if (now >= nextPing) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = kMark | (++serial & 0xffffff);
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(c);
            outstanding[event.data.data32[1]] = now;
            ++sent;
            nextPing = now + interval;
        }
        pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&pfd, 1, std::max(1, int(nextPing - Now())));
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY && reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == window)
                gone = true;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                const auto it = outstanding.find(m->data.data32[1]);
                if (m->type == protocols && m->data.data32[0] == ping && m->data.data32[2] == window
                    && it != outstanding.end()) {
                    const double at = Now(), wait = at - it->second;
                    ++answered;
                    longest = std::max(longest, wait);
                    // The first ping of a stall tells its length; those sent during it answer with it.
                    if (wait > 100 && it->second > stallEnd) {
                        ++over100;
                        stallEnd = at;
                        std::printf("%8.3f s: no answer for %.0f ms\n", (it->second - start) / 1000, wait);
                        std::fflush(stdout);
                    }
                    outstanding.erase(outstanding.begin(), std::next(it));
                }
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c))
            break;
    }
    // A ping still unanswered at the end is a wait too.
    if (!outstanding.empty() && !gone)
        longest = std::max(longest, Now() - outstanding.begin()->second);
    std::printf("pings: %ld, answered: %ld, waits above 100 ms: %ld, longest wait: %.0f ms%s\n", sent, answered,
                over100, longest, gone ? " (the window closed)" : "");
    xcb_disconnect(c);
    return 0;
}
