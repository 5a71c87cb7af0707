// Starts a program and measures it from the outside, the same way for any
// program (Qt or a browser): when its first frame reaches the screen, its
// proportional set size (PSS, the process and all its children) once it has
// settled, and optionally the processor time it takes while left alone.
//
//   first_frame_probe X Y W H SETTLE_MS IDLE_MS -- PROGRAM ARGS...
//
// The window is expected in the rectangle X Y W H of a screen whose
// background is black (Xvfb -br, no compositor): the first frame is the moment
// most pixels of two rows across that rectangle are no longer black. Prints
// one line: first_frame_ms=… pss_kib=… uss_kib=… idle_cpu_percent=… (-1 when not
// measured).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Share of the pixels of one row that are not black.
double paintedShare(xcb_connection_t *connection, xcb_window_t root, int x, int y, int width)
{
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), 1, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const uint8_t *data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    int painted = 0;
    for (int i = 0; i + 3 < length; i += 4) // 24-bit depth: 32 bits a pixel
        if ((data[i] | data[i + 1] | data[i + 2]) > 8)
            ++painted;
    std::free(reply);
    return width > 0 ? double(painted) / width : 0;
}

// Parent of every process, read once.
std::map<int, int> parents()
{
    std::map<int, int> result;
    DIR *proc = opendir("/proc");
    if (!proc)
        return result;
    while (dirent *entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        result[pid] = parent;
    }
    closedir(proc);
    return result;
}

// The process and all its descendants.
std::set<int> processTree(int root)
{
    const std::map<int, int> parent = parents();
    std::set<int> tree{root};
    bool grown = true;
    while (grown) {
        grown = false;
        for (const auto &[pid, ppid] : parent)
            if (tree.count(ppid) && !tree.count(pid))
                grown = tree.insert(pid).second || grown;
    }
    return tree;
}

// One field of smaps_rollup, in kB: "Pss:", "Private_Clean:", ...
long rollupKib(int pid, const std::string &field)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
        if (key == field) {
            rollup >> value;
            return value;
        }
        rollup.ignore(1 << 16, '\n');
    }
    return 0;
}

// User and system time of a process and its reaped children, in clock ticks.
long cpuTicks(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    std::string field;
    while (rest >> field)
        fields.push_back(field);
    // After the name: state is field 3, utime 14, stime 15 (1-based in proc(5)).
    if (fields.size() < 13)
        return 0;
    return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

long treeCpuTicks(int root)
{
    long total = 0;
    for (int pid : processTree(root))
        total += cpuTicks(pid);
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    int separator = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            separator = i;
            break;
        }
    if (separator != 7 || separator + 1 >= argc) {
        std::fprintf(stderr, "usage: %s X Y W H SETTLE_MS IDLE_MS -- PROGRAM ARGS...\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const int settleMs = std::atoi(argv[5]);
    const int idleMs = std::atoi(argv[6]);

    // The server may still be closing the previous run's connections.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    for (int attempt = 0; attempt < 50 && xcb_connection_has_error(connection); ++attempt) {
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection = xcb_connect(nullptr, nullptr);
    }
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_frame_probe: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Rows away from the edges, where a title bar or a border would be.
    const int rows[] = {y + height / 3, y + (2 * height) / 3};

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setsid(); // one process group to end, browsers included
        // Its output is not ours: only the measurements go to stdout.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(argv[separator + 1], argv + separator + 1);
        std::perror("exec");
        _exit(127);
    }

    double firstFrame = -1;
    while (millisecondsSince(start) < 30000) {
        bool painted = true;
        for (int row : rows)
            painted = painted && paintedShare(connection, root, x, row, width) >= 0.5;
        if (painted) {
            firstFrame = millisecondsSince(start);
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    const double left = settleMs - millisecondsSince(start);
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    // PSS shares each page among the processes that map it, so it depends on
    // what else runs; USS counts only the pages no other process maps.
    long pss = 0;
    long uss = 0;
    for (int pid : processTree(child)) {
        pss += rollupKib(pid, "Pss:");
        uss += rollupKib(pid, "Private_Clean:") + rollupKib(pid, "Private_Dirty:");
    }

    double idlePercent = -1;
    if (idleMs > 0) {
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const long before = treeCpuTicks(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        const long after = treeCpuTicks(child);
        idlePercent = 100.0 * double(after - before) / double(ticksPerSecond) / (idleMs / 1000.0);
    }

    kill(-child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (i == 99) {
            kill(-child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    xcb_disconnect(connection);
    std::printf("first_frame_ms=%.1f pss_kib=%ld uss_kib=%ld idle_cpu_percent=%.2f\n", firstFrame,
                pss, uss, idlePercent);
    return firstFrame < 0 ? 1 : 0;
}
