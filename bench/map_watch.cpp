// map_watch: starts a program and reports, in milliseconds from its start, when it exited, when
// a window of the watched process was first mapped on the X display and when that window first
// showed painted content on screen.
//
//   map_watch [--pid PID | --any] [--timeout MS] -- PROGRAM [ARGUMENTS...]
//
// Prints "pid=P exit_ms=E map_ms=M paint_ms=F map_cpu_ms=C paint_cpu_ms=D" ("-" for what did not
// happen within the timeout). The CPU figures are the watched process's own user and system time
// (all its threads, not its children) when the window mapped and when it first showed paint: unlike
// the wall times they hardly move with what else the machine is doing.
// A window counts as painted once the screen inside it holds more than one colour (a mapped window
// nobody drew into shows one flat colour), so it needs a screen without other windows there. Without
// --pid the program's own process is watched (a program that execs another keeps its pid); --any
// takes the first window anybody maps. A window manager's frame counts through the client window
// inside it. The program is left running when it has not exited; its output goes to stderr.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

std::optional<pid_t> windowPid(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<pid_t> pid;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

// User plus system CPU time of `pid` so far, in milliseconds, from /proc/PID/stat.
std::optional<double> cpuMilliseconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name may hold spaces and parentheses; the fields after it are plain. The state is
    // field 3, utime and stime are fields 14 and 15.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return std::nullopt;
    return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether `window` or a window inside it (a frame holds its client a level or two down) is `pid`'s.
bool belongsTo(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom, pid_t pid, int depth = 0) {
    if (windowPid(connection, window, pidAtom) == pid) return true;
    if (depth == 3) return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree) return false;
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i)
        found = belongsTo(connection, children[i], pidAtom, pid, depth + 1);
    std::free(tree);
    return found;
}

// Whether the screen area of `window` holds more than one colour: read from the root window, as a
// window of another depth inside a frame cannot be read through the frame.
bool showsPaint(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    bool painted = false;
    if (geometry && origin && geometry->width > 0 && geometry->height > 0) {
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, origin->dst_x, origin->dst_y, geometry->width,
                          geometry->height, ~0u),
            nullptr);
        if (image) {
            const std::uint8_t* data = xcb_get_image_data(image);
            const int length = xcb_get_image_data_length(image);
            // 32 bits a pixel on a 24- or 32-bit screen; the padding byte is not looked at.
            for (int i = 4; !painted && i + 3 <= length; i += 4)
                painted = std::memcmp(data, data + i, 3) != 0;
            std::free(image);
        }
    }
    std::free(geometry);
    std::free(origin);
    return painted;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    std::optional<pid_t> watched;
    bool any = false;
    int timeoutMs = 10000;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--pid") == 0 && first + 1 < argc) watched = std::atoi(argv[++first]);
        else if (std::strcmp(argv[first], "--any") == 0) any = true;
        else if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc) timeoutMs = std::atoi(argv[++first]);
        else break;
    }
    if (first + 1 >= argc || std::strcmp(argv[first], "--") != 0) {
        std::fprintf(stderr, "usage: map_watch [--pid PID | --any] [--timeout MS] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map_watch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    // The program's output goes to our error stream, so that a caller reading the result line
    // does not wait for a program that keeps running.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    const int spawned = posix_spawnp(&child, argv[first + 1], &actions, nullptr, argv + first + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::perror("map_watch: cannot start the program");
        return 2;
    }
    const pid_t target = watched.value_or(child);
    std::optional<double> exited;
    std::optional<double> mapped;
    std::optional<double> painted;
    std::optional<double> mappedCpu;
    std::optional<double> paintedCpu;
    xcb_window_t mappedWindow = XCB_WINDOW_NONE;
    const int descriptor = xcb_get_file_descriptor(connection);
    while (!mapped && millisecondsSince(start) < timeoutMs) {
        int status = 0;
        if (!exited && waitpid(child, &status, WNOHANG) == child) exited = millisecondsSince(start);
        // A short poll, so the exit is seen within a millisecond while no event comes.
        pollfd entry{descriptor, POLLIN, 0};
        ::poll(&entry, 1, exited ? 20 : 1);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const double at = millisecondsSince(start);
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (any || belongsTo(connection, map->window, pidAtom, target)) {
                    mapped = at;
                    mappedCpu = cpuMilliseconds(target);
                    mappedWindow = map->window;
                }
            }
            std::free(event);
        }
    }
    while (mapped && !painted && millisecondsSince(start) < timeoutMs) {
        if (showsPaint(connection, root, mappedWindow)) {
            painted = millisecondsSince(start);
            paintedCpu = cpuMilliseconds(target);
        }
        else ::usleep(2000);
    }
    // A command that passes a request to another process is waited for until it ends.
    while (watched && !exited && millisecondsSince(start) < timeoutMs) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) exited = millisecondsSince(start);
        else ::usleep(200);
    }
    auto show = [](std::optional<double> value) { return value ? std::to_string(*value) : std::string("-"); };
    std::printf("pid=%d exit_ms=%s map_ms=%s paint_ms=%s map_cpu_ms=%s paint_cpu_ms=%s\n", static_cast<int>(child),
                show(exited).c_str(), show(mapped).c_str(), show(painted).c_str(), show(mappedCpu).c_str(),
                show(paintedCpu).c_str());
    xcb_disconnect(connection);
    return mapped || exited ? 0 : 1;
}
