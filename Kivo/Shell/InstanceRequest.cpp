/*
 * Carries a launch's arguments to the running Kivo over a Unix socket. The socket sits in a
 * private folder inside the runtime folder, or inside the temporary fallback when the runtime
 * folder fails folderProblem's checks, and its name comes from a hash of the lock file so each
 * data folder has its own. send checks both folders without creating them and returns true only
 * when the listener closed the connection in order after reading the request.
 */
#include "Kivo/Shell/InstanceRequest.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <system_error>
#include <poll.h>
#include <pwd.h>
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

enum class Wait { ready, timedOut, failed };

// Waits for `events` on `fd` until `deadline` (time_point::max() for none).
Wait waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // Recomputed each round, so an EINTR retry waits only for what is left; a max() deadline
        // leaves more than INT_MAX ms, which is clamped and waited again.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Wait::timedOut;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)));
        if (ready > 0)
            return (entry.revents & events) != 0 && (entry.revents & (POLLERR | POLLNVAL)) == 0 ? Wait::ready : Wait::failed;
        if (ready < 0 && errno != EINTR) return Wait::failed;
    }
}

std::string systemError(int error) { return std::strerror(error); }

std::string userName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    // Falls back to user and the number when there is no entry or the buffer is too small.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found) return found->pw_name;
    return "user " + std::to_string(uid);
}

std::string octal(mode_t mode) {
    char text[8];
    // Keeps the permission bits only; e.g. a folder's mode 040755 gives 0755.
    std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string InstanceRequest::message(const std::vector<std::string>& arguments) {
    // The request word, then each argument after a NUL byte, so arguments may hold any other byte;
    // e.g. a b gives the word, NUL, a, NUL, b.
    std::string message(showRequest);
    for (const std::string& argument : arguments) {
        message += '\0';
        message += argument;
    }
    return message;
}

std::filesystem::path InstanceRequest::runtimeFolder(const std::optional<std::string>& xdgRuntimeDir,
                                                     const std::optional<std::string>& tmpDir) {
    // A relative XDG_RUNTIME_DIR is ignored and the temporary folder used instead.
    if (xdgRuntimeDir && std::filesystem::path(*xdgRuntimeDir).is_absolute()) return *xdgRuntimeDir;
    std::filesystem::path temporary = tmpDir && !tmpDir->empty() ? *tmpDir : "/tmp";
    temporary = temporary.lexically_normal();
    // "/tmp/" and "/tmp" name one folder, and must give one socket path.
    if (!temporary.has_filename() && temporary.has_relative_path()) temporary = temporary.parent_path();
    // E.g. TMPDIR /tmp/ normalizes to /tmp/ with an empty file name, is cut to /tmp and, for
    // effective user 1000, gives /tmp/kivo-1000; TMPDIR / keeps /, giving /kivo-1000.
    return temporary / ("kivo-" + std::to_string(::geteuid()));
}

std::filesystem::path InstanceRequest::runtimeFolder() {
    return runtimeFolder(environment("XDG_RUNTIME_DIR"), environment("TMPDIR"));
}

std::filesystem::path InstanceRequest::temporaryRuntimeFolder() {
    // The same folder with XDG_RUNTIME_DIR left out, the place to try when the runtime folder
    // fails its checks.
    return runtimeFolder(std::nullopt, environment("TMPDIR"));
}

std::optional<std::string> InstanceRequest::folderProblem(const std::filesystem::path& path, bool privateOnly,
                                                          bool create) {
    // The runtime folder is the session's to mend; our own folder in it can simply go.
    const std::string where = path.string();
    const std::string remedy = privateOnly ? "remove it (rm -r " + where + ")"
                                           : "point XDG_RUNTIME_DIR at a folder of yours that only you can write to";
    // An existing folder is fine here; the checks below decide whether it will do.
    if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return where + " cannot be made (" + systemError(errno) + "): make its parent folder one you can write to";
    struct stat info{};
    // lstat, so a symbolic link is reported as one instead of being followed.
    if (::lstat(path.c_str(), &info) != 0)
        return where + " cannot be read (" + systemError(errno) + "): make it a folder of yours";
    if (S_ISLNK(info.st_mode)) return where + " is a symbolic link: " + remedy;
    if (!S_ISDIR(info.st_mode)) return where + " is not a folder: " + remedy;
    if (info.st_uid != ::geteuid())
        return where + " belongs to " + userName(info.st_uid) + ", not to you: " +
               (privateOnly ? "remove it as its owner or as root (sudo rm -r " + where + ")" : remedy);
    // The session's folder must only be closed to writes by others; Kivo's own folder must have no
    // group or other bits at all.
    const mode_t forbidden = privateOnly ? 077 : 022;
    if ((info.st_mode & forbidden) == 0) return std::nullopt;
    // Kivo's own folder is narrowed to 0700 when it can be, instead of reported.
    if (privateOnly && ::chmod(path.c_str(), 0700) == 0) return std::nullopt;
    return where + " can be " + (privateOnly ? "reached" : "written") + " by other users (mode " + octal(info.st_mode) +
           "): make it yours alone (chmod 700 " + where + ")";
}

InstanceRequest::Place InstanceRequest::place(const std::filesystem::path& runtimeFolder,
                                              const std::filesystem::path& fallbackRuntimeFolder) {
    const auto problemIn = [](const std::filesystem::path& base) {
        auto problem = folderProblem(base, false);
        return problem ? problem : folderProblem(base / folderName, true);
    };
    Place place;
    place.problem = problemIn(runtimeFolder);
    // The problem is kept even when the fallback is taken, so notice() can tell the user; with
    // both folders refused, folder stays empty.
    if (!place.problem) place.folder = runtimeFolder / folderName;
    else if (fallbackRuntimeFolder != runtimeFolder && !problemIn(fallbackRuntimeFolder))
        place.folder = fallbackRuntimeFolder / folderName;
    return place;
}

std::optional<std::string> InstanceRequest::notice(const Place& place) {
    if (!place.problem) return std::nullopt;
    return "kivo: " + *place.problem + "; " +
           (place.folder ? "meanwhile Kivo listens in " + place.folder->string()
                         : std::string("until then a later launch cannot reach the running Kivo"));
}

std::string InstanceRequest::socketName(const std::filesystem::path& lockFile) {
    // One name for every spelling of the same file (a linked HOME, a trailing slash).
    std::error_code error;
    // weakly_canonical resolves the part that exists and normalizes the rest; on failure the plain
    // lexical form is used.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(lockFile, error);
    if (error) resolved = lockFile.lexically_normal();
    // FNV-1a: fixed across builds and processes, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : resolved.string()) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char text[40];
    // Always 32 characters: the prefix, sixteen hex digits and the suffix, well within the buffer.
    std::snprintf(text, sizeof text, "instance-%016llx.socket", static_cast<unsigned long long>(hash));
    return text;
}

bool InstanceRequest::send(const std::filesystem::path& runtimeFolder,
                           const std::filesystem::path& fallbackRuntimeFolder, const std::filesystem::path& lockFile,
                           const std::vector<std::string>& arguments, const std::function<void()>& stillWaiting) {
    for (const auto* base : {&runtimeFolder, &fallbackRuntimeFolder}) {
        // The fallback is tried after the runtime folder gave no answer, unless both are the same
        // folder.
        if (base == &fallbackRuntimeFolder && fallbackRuntimeFolder == runtimeFolder) break;
        const std::filesystem::path folder = *base / folderName;
        // Nothing listens where nothing is, or where others could have put the socket.
        if (folderProblem(*base, false, false) || folderProblem(folder, true, false)) continue;
        if (sendTo(folder / socketName(lockFile), arguments, stillWaiting)) return true;
    }
    return false;
}

bool InstanceRequest::sendTo(const std::filesystem::path& socketPath, const std::vector<std::string>& arguments,
                             const std::function<void()>& stillWaiting) {
    const std::string path = socketPath.string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit sun_path; a longer one cannot be reached, so it
    // counts as no Kivo.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Non-blocking, so connect and send return at once and all waiting goes through poll against
    // the deadline.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    // Nobody listening (no Kivo, or a socket file left by one that ended) refuses at once. A full
    // queue of connections refuses too, with nothing sent, so trying again is safe.
    bool sent = false;
    while (true) {
        sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        // Only EAGAIN is retried, every 20 ms until answerTimeout passes; a refusal or any other
        // error ends the attempt unsent.
        if (sent || errno != EAGAIN || std::chrono::steady_clock::now() >= deadline) break;
        ::usleep(20000);
    }
    const std::string bytes = message(arguments);
    for (std::size_t done = 0; sent && done < bytes.size();) {
        // MSG_NOSIGNAL: a peer that closed gives EPIPE here instead of a SIGPIPE that would end
        // this program.
        const ssize_t written = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (written > 0) done += static_cast<std::size_t>(written);
        else if (written < 0 && errno == EINTR) continue;
        else if (written < 0 && errno == EAGAIN) sent = waitFor(fd, POLLOUT, deadline) == Wait::ready;
        else sent = false;
    }
    // The request ends here; the listener closes once it has read it. From now on it is Kivo's:
    // a busy Kivo reads it late, a quitting one drops it, and only the second may be sent again.
    if (sent) sent = ::shutdown(fd, SHUT_WR) == 0;
    auto answerBy = deadline;
    while (sent) {
        const Wait wait = waitFor(fd, POLLIN, answerBy);
        if (wait == Wait::timedOut) {
            if (stillWaiting) stillWaiting();
            // After the first timeout the caller is told once, and the wait goes on with no
            // deadline.
            answerBy = std::chrono::steady_clock::time_point::max();
            continue;
        }
        if (wait == Wait::failed) {
            sent = false;
            break;
        }
        char answer[64];
        const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
        if (got == 0) break;  // closed in order: the request was read
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) sent = false;  // reset: closed with the request unread
    }
    ::close(fd);
    return sent;
}

} // namespace kivo
