#pragma once
// The processes of this machine as /proc tells of them, for tests that check what a program
// leaves running when it ends.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kivo::test {

struct Process {
    pid_t pid = 0;
    std::string name;  // the kernel keeps 15 bytes of it
    pid_t parent = 0;
    pid_t session = 0;
};

// Every process that still runs; a zombie only waits for its parent to reap it.
inline std::vector<Process> runningProcesses() {
    std::vector<Process> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is read.
        std::string text(512, '\0');
        const int file = ::open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = file >= 0 ? ::read(file, text.data(), text.size()) : -1;
        if (file >= 0) ::close(file);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 1));
        char state = 0;
        pid_t parent = 0, group = 0, session = 0;
        fields >> state >> parent >> group >> session;
        if (state != 'Z')
            found.push_back({static_cast<pid_t>(std::stoi(pid)), text.substr(open + 1, close - open - 1), parent, session});
    }
    return found;
}

// The processes of `session` that still run.
inline std::vector<Process> runningIn(pid_t session) {
    std::vector<Process> found;
    for (const Process& process : runningProcesses())
        if (process.session == session) found.push_back(process);
    return found;
}

// `ancestor`'s children, their children and so on, that still run.
inline std::vector<Process> descendantsOf(pid_t ancestor) {
    const std::vector<Process> all = runningProcesses();
    std::vector<Process> found;
    std::vector<pid_t> parents{ancestor};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const Process& process : all)
            if (process.parent == parent) {
                found.push_back(process);
                parents.push_back(process.pid);
            }
    }
    return found;
}

// Running, not merely a zombie that nobody reaps.
inline bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

inline std::string describe(const std::vector<Process>& processes) {
    std::string text;
    for (const Process& process : processes) text += std::to_string(process.pid) + " " + process.name + "; ";
    return text;
}

} // namespace kivo::test
