// Presses Enter in the focused window and watches the screen from the
// outside until what it shows has settled: the time a user waits from the
// key to the results, the same way for any program.
//
//   search_latency_probe X Y W H QUIET_MS TIMEOUT_MS
//
// The rows of the rectangle X Y W H are sampled (every eighth row) until they
// stay unchanged for QUIET_MS after a first change. Prints one line:
//   key_ns=… settled_ms=… changes=…
// key_ns is the moment the key went to the X server on CLOCK_MONOTONIC (the
// clock of Python's time.monotonic_ns), for a server to tell when the
// request reached it; settled_ms is the last change after the key (-1 when
// nothing changed within TIMEOUT_MS).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// FNV-1a over the sampled rows of the rectangle. The rows are asked for all
// at once, then read: one round trip to the X server, not one a row.
std::uint64_t sample(xcb_connection_t *connection, xcb_window_t root, int x, int y, int width,
                     int height)
{
    std::vector<xcb_get_image_cookie_t> cookies;
    for (int row = y; row < y + height; row += 8)
        cookies.push_back(xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                        std::int16_t(x), std::int16_t(row), std::uint16_t(width),
                                        1, ~0u));
    std::uint64_t hash = 1469598103934665603ull;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
        if (!reply)
            continue;
        const std::uint8_t *data = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        for (int i = 0; i < length; ++i)
            hash = (hash ^ data[i]) * 1099511628211ull;
        std::free(reply);
    }
    return hash;
}

// The key code of Return in the server's keyboard map.
xcb_keycode_t returnKeycode(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
    xcb_get_keyboard_mapping_reply_t *reply =
        xcb_get_keyboard_mapping_reply(connection, cookie, nullptr);
    xcb_keycode_t found = 36; // the usual code
    if (reply) {
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        for (int code = 0; code < count; ++code)
            if (syms[code * perCode] == 0xff0d) { // XK_Return
                found = xcb_keycode_t(setup->min_keycode + code);
                break;
            }
        std::free(reply);
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: search_latency_probe X Y W H QUIET_MS TIMEOUT_MS\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const double quietMs = std::atof(argv[5]), timeoutMs = std::atof(argv[6]);

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "search_latency_probe: no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_keycode_t key = returnKeycode(connection);
    const std::uint64_t before = sample(connection, root, x, y, width, height);

    const std::int64_t keyNs = monotonicNs();
    const Clock::time_point pressed = Clock::now();
    xcb_test_fake_input(connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(connection);

    std::uint64_t last = before;
    Clock::time_point lastChange{};
    int changes = 0;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double sincePress = std::chrono::duration<double, std::milli>(now - pressed).count();
        if (changes && std::chrono::duration<double, std::milli>(now - lastChange).count() >= quietMs)
            break;
        if (sincePress >= timeoutMs)
            break;
        const std::uint64_t current = sample(connection, root, x, y, width, height);
        if (current != last) {
            last = current;
            lastChange = Clock::now();
            ++changes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double settled =
        changes ? std::chrono::duration<double, std::milli>(lastChange - pressed).count() : -1;
    std::printf("key_ns=%lld settled_ms=%.1f changes=%d\n", static_cast<long long>(keyNs), settled,
                changes);
    xcb_disconnect(connection);
    return 0;
}
