#include "Platform/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool isSmallRegularFile(const struct stat& info, std::size_t maxBytes) {
    return S_ISREG(info.st_mode) && info.st_size >= 0 && static_cast<unsigned long long>(info.st_size) <= maxBytes;
}

} // namespace

std::optional<Bytes> readRegularFile(const std::string& path, std::size_t maxBytes) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !isSmallRegularFile(info, maxBytes)) return std::nullopt;

    // The path may have been swapped for a FIFO since the stat: O_NONBLOCK keeps the open
    // from waiting for a writer, and the fstat judges what was really opened.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return std::nullopt;
    if (::fstat(file.get(), &info) != 0 || !isSmallRegularFile(info, maxBytes)) return std::nullopt;

    // The file may still grow while it is read, so the cap is enforced on what arrives.
    Bytes data;
    data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[65536];
    for (;;) {
        ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (count == 0) break;
        if (data.size() + static_cast<std::size_t>(count) > maxBytes) return std::nullopt;
        data.insert(data.end(), buffer, buffer + count);
    }
    return data;
}

} // namespace kivo
