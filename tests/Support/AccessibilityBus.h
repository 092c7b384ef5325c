#pragma once
// A private session bus for one test or benchmark run, with the accessibility bus that it starts
// on demand, and programs started on it. This process is pointed at both buses; everything
// started here is stopped when the object goes.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kivo::testing {

// Polls `done` until it holds or the deadline passes; true when it held.
inline bool pollUntil(std::chrono::steady_clock::duration limit, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

class AccessibilityBus {
public:
    AccessibilityBus() = default;
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;
    ~AccessibilityBus() {
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) stop(*it);
        if (!runtimeFolder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(runtimeFolder_, ignored);
        }
    }

    // The error, or none once both buses answer.
    std::optional<std::string> start() {
        // The accessibility bus listens at a fixed path under the runtime folder, per display: a
        // folder of its own keeps two runs on one display off each other's bus.
        char folder[] = "/tmp/kivo-a11y-XXXXXX";
        if (!::mkdtemp(folder)) return "no runtime folder";
        runtimeFolder_ = folder;
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return "no pipe";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::vector<std::string> argv{"dbus-daemon", "--session", "--nofork", "--print-address=1"};
        const pid_t daemon = spawn(argv, {"XDG_RUNTIME_DIR=" + runtimeFolder_}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (daemon <= 0) {
            ::close(pipeFds[0]);
            return "dbus-daemon did not start";
        }
        std::string address;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') address += c;
        ::close(pipeFds[0]);
        if (address.empty()) return "dbus-daemon gave no address";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

        // Asking for the address starts the accessibility bus through the session bus.
        std::string a11y;
        FILE* reply = ::popen("dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus "
                              "org.a11y.Bus.GetAddress 2>/dev/null",
                              "r");
        if (!reply) return "dbus-send did not run";
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, reply)) a11y += buffer;
        ::pclose(reply);
        while (!a11y.empty() && (a11y.back() == '\n' || a11y.back() == ' ')) a11y.pop_back();
        while (!a11y.empty() && a11y.front() == ' ') a11y.erase(a11y.begin());
        if (a11y.empty()) return "the accessibility bus did not start (is at-spi2-core installed?)";
        ::setenv("AT_SPI_BUS_ADDRESS", a11y.c_str(), 1);
        return std::nullopt;
    }

    // Starts a program with this environment plus `extra` ("NAME=value"). It finds the
    // accessibility bus through the session bus, as desktop programs do: given the address
    // directly, Qt connects to it but never announces itself there.
    pid_t launch(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {}) {
        return spawn(argv, extra, nullptr);
    }

    // Ends one program started here and waits for it.
    static void stop(pid_t pid) {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    void end(pid_t pid) {
        std::erase(children_, pid);
        stop(pid);
    }

private:
    pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                const posix_spawn_file_actions_t* actions) {
        std::vector<std::string> environment;
        const auto replaced = [&](std::string_view entry) {
            if (entry.starts_with("AT_SPI_BUS_ADDRESS=")) return true;
            for (const auto& given : extra)
                if (entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1)) return true;
            return false;
        };
        for (char** at = environ; *at; ++at)
            if (!replaced(*at)) environment.emplace_back(*at);
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> args, env;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const auto& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0) return -1;
        children_.push_back(pid);
        return pid;
    }

    std::vector<pid_t> children_;
    std::string runtimeFolder_;
};

} // namespace kivo::testing
