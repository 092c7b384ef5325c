#include "Kivo/Runner/ProgramLookup.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

ProgramLookup ProgramLookup::fromEnvironment() {
    const char* path = std::getenv("PATH");
    return ProgramLookup(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
}

std::string_view ProgramLookup::displayName(std::string_view program) {
    const auto slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

std::optional<std::string> ProgramLookup::find(const std::string& program) const {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos && isExecutableFile(program)) return program;
    // A tool may live elsewhere than where the other system keeps it (/usr/local, a merged /bin).
    const std::string_view name = displayName(program);
    if (name.empty()) return std::nullopt;
    std::string_view rest = searchPath_;
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // Only absolute folders: an empty or relative entry would mean the working folder.
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate(folder);
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace kivo
