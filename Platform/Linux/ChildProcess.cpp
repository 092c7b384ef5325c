#include "Platform/Linux/ChildProcess.h"

#include "Platform/RegularFile.h"

#include <charconv>
#include <filesystem>

namespace kivo {

namespace {

// A file of /proc; empty once its process has gone, which may happen while it is read.
std::string contents(const std::filesystem::path& path) {
    constexpr std::size_t cap = 1 << 20;
    const std::optional<Bytes> bytes = readRegularFile(path.string(), cap);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

std::vector<std::string> ChildProcess::commandLineOf(std::int32_t pid) {
    // The arguments, each ended by a NUL.
    const std::string text = contents("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return arguments;
}

std::string ChildProcess::wholeName(const std::string& comm, const std::vector<std::string>& commandLine) {
    // The kernel keeps 15 bytes of the name; a shorter one is whole.
    constexpr std::size_t kept = 15;
    if (comm.size() < kept) return comm;
    for (const std::string& argument : commandLine) {
        std::string file = std::filesystem::path(argument).filename().string();
        if (file.size() > comm.size() && file.starts_with(comm)) return file;
    }
    return comm;
}

std::vector<std::int32_t> ChildProcess::idsOf(std::int32_t parent) {
    std::vector<std::int32_t> ids;
    if (parent <= 0) return ids;
    std::error_code error;
    std::filesystem::directory_iterator task("/proc/" + std::to_string(parent) + "/task", error);
    for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
        // Space-separated process ids.
        const std::string pids = contents(task->path() / "children");
        const char* at = pids.data();
        const char* const end = pids.data() + pids.size();
        while (at < end) {
            std::int32_t pid = 0;
            const auto [next, failed] = std::from_chars(at, end, pid);
            if (failed != std::errc()) {
                ++at;
                continue;
            }
            at = next;
            ids.push_back(pid);
        }
    }
    return ids;
}

std::vector<ChildProcess> ChildProcess::of(std::int32_t parent) {
    std::vector<ChildProcess> children;
    for (const std::int32_t pid : idsOf(parent)) {
        std::string comm = contents("/proc/" + std::to_string(pid) + "/comm");
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        std::vector<std::string> commandLine = commandLineOf(pid);
        std::string name = wholeName(comm, commandLine);
        children.push_back({pid, std::move(commandLine), std::move(name)});
    }
    return children;
}

} // namespace kivo
