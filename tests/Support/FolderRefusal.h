#pragma once
// A folder that stops taking writes while a check runs, each way a desktop's can: its file system
// turned read-only, its write permission was taken away, or its disk is full.
#include "tests/Support/WithoutWriteAccess.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo::test {

enum class Refusal { readOnlyFileSystem, noPermission, fullDisk };

using FolderSwitch = std::function<void()>;
using RefusalCheck = std::function<std::string(const FolderSwitch& refuse, const FolderSwitch& allow)>;

namespace detail {

// Detached at the end, whatever still has files open on it.
class Mount {
public:
    explicit Mount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~Mount() { detach(); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool bindReadOnly() {
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_ = true;
        return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    bool tmpfs(const std::string& size) {
        const std::string options = "size=" + size + ",mode=0700";
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted_;
    }
    void detach() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// Writes until the file system has no byte left.
inline void fill(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(std::string("cannot create the filler: ") + std::strerror(errno));
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC) throw std::runtime_error(std::string("the filler stopped early: ") + std::strerror(error));
}

} // namespace detail

// Runs `check` with `folder` (below `temp`, created when missing) taking writes and gives what it
// returned; within it `refuse` has the folder stop taking writes the given way and `allow` take them
// again. None when this system cannot refuse them that way: a read-only file system and a full
// disk are mounts (a read-only bind of the folder, a small tmpfs in its place that a filler file
// fills), which need root. Without permission, `check` runs in a child process; see
// withoutWriteAccess. On a full disk the folder starts empty.
inline std::optional<std::string> withRefusal(Refusal refusal, const std::filesystem::path& temp,
                                              const std::filesystem::path& folder, const RefusalCheck& check) {
    std::filesystem::create_directories(folder);
    switch (refusal) {
    case Refusal::noPermission:
        return withoutWriteAccess(temp, folder, [&] {
            ::chmod(folder.c_str(), 0700);
            return check([&] { ::chmod(folder.c_str(), 0555); }, [&] { ::chmod(folder.c_str(), 0700); });
        });
    case Refusal::readOnlyFileSystem: {
        {
            detail::Mount probe(folder);
            if (!probe.bindReadOnly()) return std::nullopt;
        }
        detail::Mount mount(folder);
        return check(
            [&] {
                if (!mount.bindReadOnly()) throw std::runtime_error("cannot mount the folder read-only");
            },
            [&] { mount.detach(); });
    }
    case Refusal::fullDisk: {
        detail::Mount mount(folder);
        if (!mount.tmpfs("1m")) return std::nullopt;
        const auto filler = folder / "filler";
        return check([&] { detail::fill(filler); }, [&] { std::filesystem::remove(filler); });
    }
    }
    return std::nullopt;
}

} // namespace kivo::test
