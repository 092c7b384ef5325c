/*
 * Opens the lock file on the first tryLock, keeps the descriptor for later tries, and takes a
 * non-blocking exclusive flock; the holder then writes its pid into the file so another launch can
 * name it through holder().
 */
#include "Kivo/Shell/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace kivo {

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path InstanceLock::defaultFile(const std::optional<std::filesystem::path>& dataHome,
                                                const std::optional<std::filesystem::path>& home) {
    // E.g. no XDG_DATA_HOME and HOME /home/u give /home/u/.local/share/Kivo/instance.lock; a
    // relative value counts as none.
    const std::filesystem::path data = dataHome && dataHome->is_absolute() ? *dataHome
                                       : home && home->is_absolute()       ? *home / ".local" / "share"
                                                                           : std::filesystem::path("/nonexistent");
    return data / "Kivo" / "instance.lock";
}

InstanceLock::State InstanceLock::tryLock() {
    if (held_) return State::held;
    // A busy try keeps the open descriptor, so retrying only repeats the flock.
    if (fd_ < 0) {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        // Close-on-exec: a child that outlived Kivo (the clipboard reader, a program it started)
        // would otherwise keep the lock and keep every later launch waiting.
        fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // O_NOFOLLOW makes the open fail when the file itself is a symbolic link, which also lands
        // here.
        if (fd_ < 0) {
            problem_ = file_.string() + " cannot be opened (" + std::strerror(errno) + ")";
            return State::unavailable;
        }
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // EINTR counts as busy too, so the caller simply tries again.
        if (errno == EWOULDBLOCK || errno == EINTR) return State::busy;
        problem_ = file_.string() + " cannot be locked (" + std::strerror(errno) + ")";
        return State::unavailable;
    }
    held_ = true;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only for the words of a launch that finds it taken; the lock itself is what counts.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.data(), pid.size(), 0) < 0) problem_.reset();
    return State::held;
}

std::optional<long> InstanceLock::holder() const {
    if (fd_ < 0) return std::nullopt;
    char text[32] = {};
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    // Reads at most 31 bytes; e.g. 4242 and a newline give 4242, while empty, non-numeric or
    // non-positive text gives none.
    if (got <= 0) return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0) return std::nullopt;
    return pid;
}

} // namespace kivo
