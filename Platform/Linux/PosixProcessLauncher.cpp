#include "Platform/Linux/PosixProcessLauncher.h"

#include "Platform/Linux/JournalStream.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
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
    // A detached child leads a session of its own and reads /dev/null.
    SpawnSetup(int errorFd, int outputFd, bool detached) {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        // A child starts clean whatever this thread blocked or the app ignored (SIGPIPE).
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (detached) flags |= POSIX_SPAWN_SETSID;
        posix_spawnattr_setflags(&attributes, flags);
        if (detached) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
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

PosixProcessLauncher::PosixProcessLauncher(std::optional<Logger> childOutput, DetachedStart detachedStart)
    : childOutput_(std::move(childOutput)), detachedStart_(std::move(detachedStart)) {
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
    for (auto& [fd, stream] : streams_) {
        if (!stream.pending.empty()) logLine(stream, stream.pending);
        close(fd);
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

    // Kept: a memory file rather than a pipe, as nothing has to drain it while the child runs,
    // and a program the child leaves behind never gets a broken pipe once we stop reading.
    int errorFd = -1;
    int outputFd = -1;
    auto dropErrorFd = [&errorFd, &outputFd] {
        if (errorFd >= 0) close(errorFd);
        if (outputFd >= 0) close(outputFd);
        errorFd = outputFd = -1;
    };
    const bool detached = errorOutput == ErrorOutput::detached;
    const std::string program = std::filesystem::path(executable).filename().string();
    if (detached) {
        // One stream for both, as the desktop's launchers give their apps.
        errorFd = JournalStream::open(program);
        if (errorFd < 0) return Result::failed({Failure::Reason::notStarted, describe(errno)});
    } else if (errorOutput != ErrorOutput::logged) {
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
    // Logged: a pipe the reaper reads; the child gets its write end.
    int logFds[2] = {-1, -1};
    if (errorOutput == ErrorOutput::logged && childOutput_ && pipe2(logFds, O_CLOEXEC) != 0)
        return Result::failed({Failure::Reason::notStarted, describe(errno)});
    SpawnSetup setup(errorFd >= 0 ? errorFd : logFds[1], detached ? errorFd : outputFd, detached);
    auto dropFds = [&dropErrorFd, &logFds] {
        dropErrorFd();
        for (int& fd : logFds) {
            if (fd >= 0) close(fd);
            fd = -1;
        }
    };
    pid_t pid = 0;
    // glibc reports a failed exec here and reaps that child itself.
    const int error = posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes,
                                  argvPointers.data(), envpPointers.data());
    if (error != 0) {
        dropFds();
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
        dropFds();
        return Result::failed({Failure::Reason::notStarted, describe(watchError)});
    }
    if (detached) {
        // Nothing of its output is kept here: the child holds the stream on its own.
        close(errorFd);
        errorFd = -1;
        if (detachedStart_) detachedStart_(pid, program);
    }
    if (logFds[1] >= 0) {
        close(logFds[1]);
        // The reaper must never wait on a stream that has nothing to say yet.
        fcntl(logFds[0], F_SETFL, fcntl(logFds[0], F_GETFL) | O_NONBLOCK);
    }
    {
        std::lock_guard lock(mutex_);
        children_.emplace(pid, Child{pidfd, errorFd, outputFd, std::move(onTermination)});
        if (logFds[0] >= 0)
            streams_.emplace(logFds[0], Stream{program, pid, {}});
    }
    wakeReaper();
    return Result::started(pid);
}

void PosixProcessLauncher::adopt(std::int32_t pid, TerminationHandler onTermination) {
    const int pidfd = openPidfd(pid);
    if (pidfd < 0) {
        // Still reaped, if never reported.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        children_.emplace(pid, Child{pidfd, -1, -1, std::move(onTermination)});
    }
    wakeReaper();
}

bool PosixProcessLauncher::terminate(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    const auto found = children_.find(pid);
    if (found == children_.end()) return false;
    // Through the pidfd, which keeps naming this child even after it has been reaped.
    return signalPidfd(found->second.pidfd, SIGTERM) == 0;
}

void PosixProcessLauncher::logLine(const Stream& stream, std::string_view line) const {
    ProcessLauncher::logErrorOutput(*childOutput_, LogLevel::info, stream.program, stream.pid, line);
}

bool PosixProcessLauncher::drain(int fd, Stream& stream) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (got == 0) {
            if (!stream.pending.empty()) logLine(stream, std::exchange(stream.pending, {}));
            return false;
        }
        stream.pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = stream.pending.find('\n', start)) != std::string::npos; start = end + 1)
            if (end > start) logLine(stream, std::string_view(stream.pending).substr(start, end - start));
        stream.pending.erase(0, start);
        // A program that never ends its line is still logged, in pieces.
        while (stream.pending.size() >= logLineLimit) {
            logLine(stream, std::string_view(stream.pending).substr(0, logLineLimit));
            stream.pending.erase(0, logLineLimit);
        }
    }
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
            for (const auto& [fd, stream] : streams_) watched.push_back({fd, POLLIN, 0});
        }
        const std::size_t childCount = pids.size();
        if (poll(watched.data(), watched.size(), -1) < 0) continue;  // EINTR: look again
        if (watched[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] auto drained = read(wakeFd_, &count, sizeof count);
        }
        for (std::size_t i = childCount; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            std::lock_guard lock(mutex_);
            const auto found = streams_.find(watched[i].fd);
            if (found == streams_.end() || drain(found->first, found->second)) continue;
            close(found->first);
            streams_.erase(found);
        }
        for (std::size_t i = 1; i < childCount; ++i) {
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
                // What the child wrote before it ended is logged before its end is reported.
                for (auto& [fd, stream] : streams_)
                    if (stream.pid == pid) drain(fd, stream);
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
