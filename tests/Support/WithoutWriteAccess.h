#pragma once
// Runs a check in a child process that may not write to a folder, as on a read-only file system or
// in a folder without write permission.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace kivo::test {

// Runs `check` in a child process that may not write to `folder` (made 0555) and gives what it
// returned. Root writes anywhere, so as root the child drops to the nobody account, the files below
// `temp` made its; either way the child owns `folder` and may make it writable again itself.
inline std::string withoutWriteAccess(const std::filesystem::path& temp, const std::filesystem::path& folder,
                                      const std::function<std::string()>& check) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        try {
            if (::geteuid() == 0) {
                constexpr uid_t nobody = 65534;
                ::lchown(temp.c_str(), nobody, nobody);
                for (const auto& entry : std::filesystem::recursive_directory_iterator(temp))
                    ::lchown(entry.path().c_str(), nobody, nobody);
                if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                    ::setresuid(nobody, nobody, nobody) != 0)
                    throw std::runtime_error("cannot become nobody");
            }
            ::chmod(folder.c_str(), 0555);
            result = check();
        } catch (const std::exception& error) {
            result = std::string("threw: ") + error.what();
        }
        for (std::size_t written = 0; written < result.size();) {
            const ssize_t count = ::write(channel[1], result.data() + written, result.size() - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0700);
    return output;
}

} // namespace kivo::test
