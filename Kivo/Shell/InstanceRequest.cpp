#include "Kivo/Shell/InstanceRequest.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kivo {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Waits for `events` on `fd` until `deadline`; false on timeout or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0) return (entry.revents & events) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

} // namespace

std::string InstanceRequest::message(const std::vector<std::string>& arguments) {
    std::string message(showRequest);
    for (const std::string& argument : arguments) {
        message += '\0';
        message += argument;
    }
    return message;
}

std::filesystem::path InstanceRequest::runtimeFolder(const std::optional<std::string>& xdgRuntimeDir,
                                                     const std::optional<std::string>& tmpDir) {
    if (xdgRuntimeDir && std::filesystem::path(*xdgRuntimeDir).is_absolute()) return *xdgRuntimeDir;
    std::filesystem::path temporary = tmpDir && !tmpDir->empty() ? *tmpDir : "/tmp";
    temporary = temporary.lexically_normal();
    // "/tmp/" and "/tmp" name one folder, and must give one socket path.
    if (!temporary.has_filename() && temporary.has_relative_path()) temporary = temporary.parent_path();
    return temporary / ("kivo-" + std::to_string(::geteuid()));
}

std::filesystem::path InstanceRequest::runtimeFolder() {
    return runtimeFolder(environment("XDG_RUNTIME_DIR"), environment("TMPDIR"));
}

bool InstanceRequest::ownedFolder(const std::filesystem::path& path, bool privateOnly) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    const mode_t forbidden = privateOnly ? 077 : 022;
    if ((info.st_mode & forbidden) == 0) return true;
    return privateOnly && ::chmod(path.c_str(), 0700) == 0;
}

bool InstanceRequest::send(const std::filesystem::path& runtimeFolder, const std::vector<std::string>& arguments) {
    const std::filesystem::path folder = runtimeFolder / folderName;
    if (!ownedFolder(runtimeFolder, false) || !ownedFolder(folder, true)) return false;
    const std::string path = (folder / socketName).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    // Nobody listening (no Kivo, or a socket file left by one that ended) refuses at once.
    bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!sent && (errno == EAGAIN || errno == EINPROGRESS) && waitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t length = sizeof error;
        sent = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    const std::string bytes = message(arguments);
    for (std::size_t done = 0; sent && done < bytes.size();) {
        const ssize_t written = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (written > 0) done += static_cast<std::size_t>(written);
        else if (written < 0 && errno == EINTR) continue;
        else if (written < 0 && errno == EAGAIN) sent = waitFor(fd, POLLOUT, deadline);
        else sent = false;
    }
    ::close(fd);
    return sent;
}

} // namespace kivo
