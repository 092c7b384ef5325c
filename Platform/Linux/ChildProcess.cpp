#include "Platform/Linux/ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kivo {

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return file ? std::string((std::istreambuf_iterator<char>(file)), {}) : std::string();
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

std::vector<ChildProcess> ChildProcess::of(std::int32_t parent) {
    std::vector<ChildProcess> children;
    if (parent <= 0) return children;
    const std::filesystem::path tasks = "/proc/" + std::to_string(parent) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream pids(contents(task.path() / "children"));
        for (std::int32_t pid = 0; pids >> pid;) {
            std::string name = contents("/proc/" + std::to_string(pid) + "/comm");
            if (!name.empty() && name.back() == '\n') name.pop_back();
            children.push_back({pid, commandLineOf(pid), std::move(name)});
        }
    }
    return children;
}

} // namespace kivo
