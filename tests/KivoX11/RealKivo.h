#pragma once
// The real app, started through its `kivo` command over a home folder of its own and driven as a
// user drives it: its launcher opened with a query, keys typed into it, its windows looked at.
#include "tests/PlatformX11/X11Session.h"
#include "tests/Support/Patience.h"
#include "tests/Support/Processes.h"
#include "tests/Support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTime>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kivo::testing {

// The app's environment over a home folder of its own: the private bus, and XDG folders inside it.
inline QProcessEnvironment isolatedEnvironment(const kivo::test::TempFolder& home, const QString& busAddress) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The panel's showings and hidings with their causes, timed, in the output of a test that fails.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kivo.panel.debug=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"),
                       QStringLiteral("%{time process} %{time hh:mm:ss.zzz} %{category}: %{message}"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const auto folder = home / name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        environment.insert(QString::fromUtf8(name), QString::fromStdString(folder.string()));
    }
    return environment;
}

// Defaults that skip the first start's welcome, which would open the launcher by itself.
inline void skipWelcome(const kivo::test::TempFolder& home) {
    home.write("XDG_CONFIG_HOME/Kivo/defaults.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>welcomeShown</key><true/></dict></plist>\n");
}

// The app's clipboard reader, which it starts once it is up: a second start before then would be
// the Kivo that runs.
// Its name as the kernel keeps it (15 bytes).
inline std::string readerName() {
    return std::filesystem::path(KIVO_CLIPBOARD_READER).filename().string().substr(0, 15);
}

inline std::optional<pid_t> readerOf(pid_t app) {
    const std::string name = readerName();
    for (const kivo::test::Process& process : kivo::test::runningProcesses())
        if (process.parent == app && process.name == name) return process.pid;
    return std::nullopt;
}

class RealKivo : public X11Session {
protected:
    // The app's shown window (class "kivo") that takes keys, topmost first; none while it shows
    // none. A panel fading out is still mapped, but it takes no input and counts as gone.
    xcb_window_t shownWindow() { return topmostWindow(true); }
    // Whether any window of the app is mapped, one fading out included.
    bool anyWindowMapped() { return topmostWindow(false) != XCB_WINDOW_NONE; }
    // The app's topmost mapped window, one that takes keys where `takingKeys`; none without one.
    xcb_window_t topmostWindow(bool takingKeys) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(other, xcb_query_tree(other, root), nullptr);
        if (!tree) return XCB_WINDOW_NONE;
        xcb_window_t found = XCB_WINDOW_NONE;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !found; --i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                                  (!takingKeys || (attributes->all_event_masks & XCB_EVENT_MASK_KEY_PRESS));
            std::free(attributes);
            if (viewable && isKivos(children[i])) found = children[i];
        }
        std::free(tree);
        return found;
    }
    // Whether `window` is one of the app's (class "kivo").
    bool isKivos(xcb_window_t window) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            other, xcb_get_property(other, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
        if (!property) return false;
        const std::string value(static_cast<const char*>(xcb_get_property_value(property)),
                                static_cast<std::size_t>(xcb_get_property_value_length(property)));
        std::free(property);
        return value.starts_with(std::string("kivo\0", 5));
    }
    // Every window of the app (class "kivo"), for a failure message: mapped or not, whether it
    // takes keys, where it is, and which window has the keyboard.
    std::string describeWindows() {
        std::string text;
        xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr);
        const xcb_window_t focused = focus ? focus->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        std::free(focus);
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(other, xcb_query_tree(other, root), nullptr);
        if (!tree) return "no window tree";
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (!isKivos(children[i])) continue;
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(other, xcb_get_geometry(other, children[i]), nullptr);
            text += "[window " + std::to_string(children[i]) +
                    (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE ? " mapped" : " unmapped") +
                    (attributes && (attributes->all_event_masks & XCB_EVENT_MASK_KEY_PRESS) ? ", takes keys" : ", no keys") +
                    (children[i] == focused ? ", focused" : "") +
                    (geometry ? ", " + std::to_string(geometry->width) + "x" + std::to_string(geometry->height) : "") + "] ";
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return text.empty() ? "no window of Kivo's" : text;
    }
    // From now on, notes the marks the app puts on `window` once a frame that shows it whole has
    // reached the screen: the moment it counts the window as on screen. Marks of earlier showings
    // are dropped with forgetFrameMarks().
    void watchFrameMarks(xcb_window_t window) {
        markedWindow_ = window;
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 17, "_KIVO_FRAME_SHOWN"), nullptr);
        frameMark_ = atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(atom);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(other, window, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    void forgetFrameMarks() {
        sync();
        frameMarked();
        marked_ = false;
    }
    // Whether the window was marked since the last forgetFrameMarks().
    bool frameMarked() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(other)) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == markedWindow_ &&
                property->atom == frameMark_)
                marked_ = true;
            std::free(event);
        }
        return marked_;
    }
    // Whether every program the app started has ended, its clipboard reader aside.
    static bool startedProgramsEnded(pid_t app) {
        const std::string reader = readerName();
        for (const kivo::test::Process& process : kivo::test::runningProcesses())
            if (process.parent == app && process.name != reader) return false;
        return true;
    }
    // Gives the shown launcher the focus, as a window manager would: a display without one leaves
    // it unfocused when an earlier test had the focus.
    bool focusLauncher() {
        const xcb_window_t found = shownWindow();
        if (!found) return false;
        xcb_set_input_focus(other, XCB_INPUT_FOCUS_POINTER_ROOT, found, XCB_CURRENT_TIME);
        sync();
        return true;
    }
    void tap(std::uint32_t keysym, std::optional<std::uint32_t> modifier = std::nullopt) {
        const xcb_keycode_t key = keycodeOf(keysym);
        const xcb_keycode_t held = modifier ? keycodeOf(*modifier) : 0;
        if (held) press(held);
        press(key);
        release(key);
        if (held) release(held);
        sync();
    }
    // The stacks of the app's threads, for a failure its log cannot explain; says so where gdb is
    // missing or may not look. Its attach wakes a thread that waits: deskLook comes first.
    static std::string threadsOf(pid_t app) {
        const QString pid = QString::number(app);
        std::string threads = "the app's threads:\n";
        QProcess gdb;
        gdb.setProcessChannelMode(QProcess::MergedChannels);
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), pid, QStringLiteral("-batch"),
                                          QStringLiteral("-nx"), QStringLiteral("-ex"),
                                          QStringLiteral("thread apply all bt 30")});
        if (!gdb.waitForStarted(5'000)) return threads + "(no gdb here: the threads' stacks are not shown)";
        if (!gdb.waitForFinished(120'000)) {
            gdb.kill();
            gdb.waitForFinished();
            return threads + "(gdb did not finish: the threads' stacks are not shown)";
        }
        // Its own chatter (threads it found, symbols it read) is left out.
        for (const QByteArray& line : gdb.readAll().split('\n'))
            if (line.startsWith("Thread ") || line.startsWith('#') || line.startsWith("ptrace"))
                threads += line.toStdString() + "\n";
        return threads;
    }
    // What the kernel says of each of a process's threads at this moment, read from /proc without
    // stopping them (gdb's attach wakes a thread that waits): its state, where it waits, the
    // system call it is in and, where this user may read it, its kernel stack; then what is
    // pending on each eventfd it holds, which is how its threads wake one another.
    static std::string kernelLook(pid_t pid) {
        namespace fs = std::filesystem;
        const auto read = [](const fs::path& file) {
            std::string text = kivo::test::readFile(file);
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        };
        const fs::path process = "/proc/" + std::to_string(pid);
        // The scheduler shares the processors between the desktop's sessions first.
        std::string text = "the kernel's look at " +
                           QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")).toStdString() + " (" +
                           read(process / "autogroup") + "):\n";
        std::error_code error;
        for (const auto& task : fs::directory_iterator(process / "task", error)) {
            const std::string stat = read(task.path() / "stat");
            const auto close = stat.rfind(')');
            // After the name: the state, then from the 39th field on, the processor it last ran on.
            std::istringstream fields(close != std::string::npos ? stat.substr(close + 2) : std::string());
            std::string state = "?", cpu = "?";
            fields >> state;
            for (int field = 4; field <= 39 && fields >> cpu; ++field) {}
            // Time run and time waited for a processor (ns), and how often it ran: a thread that
            // is runnable and not run shows the same count at the next look.
            text += "  " + task.path().filename().string() + " " + read(task.path() / "comm") + " " + state +
                    " cpu=" + cpu + " wchan=" + read(task.path() / "wchan") +
                    " syscall=" + read(task.path() / "syscall") + " schedstat=" + read(task.path() / "schedstat") + "\n";
            // Its innermost frames, which say what it waits for.
            std::istringstream stack(read(task.path() / "stack"));
            std::string frame;
            for (int kept = 0; kept < 3 && std::getline(stack, frame); ++kept) text += "      " + frame + "\n";
        }
        for (const auto& fd : fs::directory_iterator(process / "fd", error)) {
            if (fs::read_symlink(fd.path(), error).string() != "anon_inode:[eventfd]") continue;
            const std::string info = read(process / "fdinfo" / fd.path().filename());
            const auto count = info.find("eventfd-count:");
            std::string pending = "?";
            if (count != std::string::npos) std::istringstream(info.substr(count + 14)) >> pending;
            text += "  eventfd " + fd.path().filename().string() + ": " + pending + " pending\n";
        }
        return text;
    }
    // kernelLook of the app, of the programs it started and has not reaped and of theirs, of the
    // `others` a test names, of the test itself, then of the X server and the window manager of
    // this display.
    static std::string deskLook(pid_t app, const std::vector<std::pair<std::string, pid_t>>& others = {}) {
        const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        const auto has = [](pid_t pid, const char* file, const std::string& word) {
            const std::string text = kivo::test::readFile("/proc/" + std::to_string(pid) + "/" + file);
            return text.find(std::string(1, '\0') + word + '\0') != std::string::npos ||
                   text.starts_with(word + '\0');
        };
        // Runnable and all threads on the machine, as "running/total".
        std::string text = "load " + kivo::test::readFile("/proc/loadavg") + "Kivo, " + kernelLook(app) +
                           "its children, the ended ones too:\n" +
                           psOf({QStringLiteral("--ppid"), QString::number(app)}, "args");
        for (const kivo::test::Process& started : kivo::test::descendantsOf(app))
            text += started.name + " (" + std::to_string(started.pid) + ", child of " +
                    std::to_string(started.parent) + "), " + kernelLook(started.pid);
        for (const auto& [name, pid] : others) text += name + ", " + kernelLook(pid);
        text += "the test, " + kernelLook(::getpid());
        for (const kivo::test::Process& process : kivo::test::runningProcesses()) {
            const bool server =
                (process.name == "Xvfb" || process.name == "Xorg") && has(process.pid, "cmdline", display);
            const bool manager = (process.name == "openbox" || process.name == "xfwm4") &&
                                 has(process.pid, "environ", "DISPLAY=" + display);
            if (server || manager) text += process.name + ", " + kernelLook(process.pid);
        }
        return text;
    }
    // ps's lines for the processes or threads `selection` names: each one's state and where the
    // kernel holds it, then its `name` (comm or args).
    static std::string psOf(QStringList selection, const char* name) {
        QProcess ps;
        ps.setProcessChannelMode(QProcess::MergedChannels);
        selection << QStringLiteral("-o") << QStringLiteral("pid,tid,stat,wchan:32,etimes,") + QLatin1String(name);
        ps.start(QStringLiteral("ps"), selection);
        if (!ps.waitForStarted(5'000)) return "(no ps here)\n";
        if (!ps.waitForFinished(10'000)) return "(ps did not answer)\n";
        return ps.readAll().toStdString();
    }
    // Runs the `kivo` command as a second start does, which hands its arguments to the running app.
    static void command(const QProcessEnvironment& environment, const QStringList& arguments) {
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(KIVO_COMMAND), arguments);
        second.waitForFinished(kivo::test::patienceMilliseconds);
    }

private:
    xcb_window_t markedWindow_ = XCB_WINDOW_NONE;
    xcb_atom_t frameMark_ = XCB_ATOM_NONE;
    bool marked_ = false;
};

} // namespace kivo::testing
