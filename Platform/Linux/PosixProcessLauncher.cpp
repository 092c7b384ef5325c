#include "Platform/Linux/PosixProcessLauncher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace kivo {

namespace {

// Through syscall(): the glibc 2.36 header declares these without C linkage for C++.
int openPidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0u)); }
int signalPidfd(int pidfd, int signal) { return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0u)); }

std::string describe(int error) { return std::generic_category().message(error); }

// Owns the spawn attribute and file-action objects, which need explicit destruction.
struct SpawnSetup {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;

    // `errorFd` and `outputFd`, when not -1, become the child's error stream and standard output.
    SpawnSetup(int errorFd, int outputFd) {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        // A child starts clean whatever this thread blocked or the app ignored (SIGPIPE).
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
        if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        // Standard streams are inherited; databases, sockets and pidfds of ours are not.
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (auto& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The last bytes of the kept error stream, where a tool's reason for failing usually is.
std::string lastErrorOutput(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_size <= 0) return {};
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t length = std::min(size, ProcessLauncher::errorOutputLimit);
    std::string text(length, '\0');
    const ssize_t got = pread(fd, text.data(), length, static_cast<off_t>(size - length));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// The first bytes of the kept standard output, where a tool's answer is.
std::string firstOutput(int fd) {
    std::string text(ProcessLauncher::outputLimit, '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

ProcessLauncher::Termination terminationOf(int status) {
    if (WIFSIGNALED(status)) return ProcessLauncher::Termination::signaled(WTERMSIG(status));
    return ProcessLauncher::Termination::exited(WEXITSTATUS(status));
}

} // namespace

PosixProcessLauncher::PosixProcessLauncher() {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    reaper_ = std::jthread([this](std::stop_token stop) { reap(stop); });
}

PosixProcessLauncher::~PosixProcessLauncher() {
    reaper_.request_stop();
    wakeReaper();
    reaper_.join();
    for (auto& [pid, child] : children_) {
        close(child.pidfd);
        if (child.errorFd >= 0) close(child.errorFd);
        if (child.outputFd >= 0) close(child.outputFd);
    }
    close(wakeFd_);
}

void PosixProcessLauncher::wakeReaper() {
    const std::uint64_t one = 1;
    // A full counter already means a pending wake-up, so a failed write loses nothing.
    [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
}

ProcessLauncher::Result PosixProcessLauncher::launch(const std::string& executable,
                                                     const std::vector<std::string>& arguments,
                                                     const Environment& environment, ErrorOutput errorOutput,
                                                     TerminationHandler onTermination) {
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp;
    envp.reserve(environment.size());
    for (const auto& [name, value] : environment) envp.push_back(name + "=" + value);
    auto argvPointers = pointersTo(argv);
    auto envpPointers = pointersTo(envp);

    // A memory file rather than a pipe: nothing has to drain it while the child runs, and a
    // program the child leaves behind never gets a broken pipe once we stop reading.
    int errorFd = -1;
    int outputFd = -1;
    auto dropErrorFd = [&errorFd, &outputFd] {
        if (errorFd >= 0) close(errorFd);
        if (outputFd >= 0) close(outputFd);
        errorFd = outputFd = -1;
    };
    if (errorOutput != ErrorOutput::inherited) {
        errorFd = memfd_create("kivo-child-stderr", MFD_CLOEXEC);
        if (errorFd < 0) return Result::failed({Failure::Reason::notStarted, describe(errno)});
    }
    if (errorOutput == ErrorOutput::keptWithOutput) {
        outputFd = memfd_create("kivo-child-stdout", MFD_CLOEXEC);
        if (outputFd < 0) {
            const int error = errno;
            dropErrorFd();
            return Result::failed({Failure::Reason::notStarted, describe(error)});
        }
    }
    SpawnSetup setup(errorFd, outputFd);
    pid_t pid = 0;
    // glibc reports a failed exec here and reaps that child itself.
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes,
                                  argvPointers.data(), envpPointers.data());
    if (error != 0) {
        dropErrorFd();
        const auto reason = error == ENOENT ? Failure::Reason::executableMissing : Failure::Reason::notStarted;
        return Result::failed({reason, describe(error)});
    }

    // Until it is reaped below, the pid cannot be reused, so this refers to our child.
    const int pidfd = openPidfd(pid);
    if (pidfd < 0) {
        // A child nobody can watch would never report its end: stop it rather than lose it.
        const int watchError = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        dropErrorFd();
        return Result::failed({Failure::Reason::notStarted, describe(watchError)});
    }
    {
        std::lock_guard lock(mutex_);
        children_.emplace(pid, Child{pidfd, errorFd, outputFd, std::move(onTermination)});
    }
    wakeReaper();
    return Result::started(pid);
}

bool PosixProcessLauncher::terminate(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    const auto found = children_.find(pid);
    if (found == children_.end()) return false;
    // Through the pidfd, which keeps naming this child even after it has been reaped.
    return signalPidfd(found->second.pidfd, SIGTERM) == 0;
}

void PosixProcessLauncher::reap(std::stop_token stop) {
    std::vector<pollfd> watched;
    std::vector<std::int32_t> pids;
    while (!stop.stop_requested()) {
        watched.assign(1, pollfd{wakeFd_, POLLIN, 0});
        pids.assign(1, 0);
        {
            std::lock_guard lock(mutex_);
            for (const auto& [pid, child] : children_) {
                watched.push_back({child.pidfd, POLLIN, 0});
                pids.push_back(pid);
            }
        }
        if (poll(watched.data(), watched.size(), -1) < 0) continue;  // EINTR: look again
        if (watched[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto drained = read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const std::int32_t pid = pids[i];
            int status = 0;
            int errorFd = -1;
            int outputFd = -1;
            TerminationHandler handler;
            {
                std::lock_guard lock(mutex_);
                const auto found = children_.find(pid);
                if (found == children_.end()) continue;
                const pid_t reaped = waitpid(pid, &status, WNOHANG);
                if (reaped == 0) continue;  // not ended after all
                close(found->second.pidfd);
                errorFd = found->second.errorFd;
                outputFd = found->second.outputFd;
                handler = std::move(found->second.onTermination);
                children_.erase(found);
                // Reaped elsewhere (SIGCHLD ignored by someone): no status to report.
                if (reaped < 0) {
                    if (errorFd >= 0) close(errorFd);
                    if (outputFd >= 0) close(outputFd);
                    continue;
                }
            }
            Termination termination = terminationOf(status);
            if (errorFd >= 0) {
                termination.errorOutput = lastErrorOutput(errorFd);
                close(errorFd);
            }
            if (outputFd >= 0) {
                termination.output = firstOutput(outputFd);
                close(outputFd);
            }
            if (handler) handler(pid, std::move(termination));
        }
    }
}

} // namespace kivo
