#include "Platform/ProcessLauncher.h"

namespace kivo {

std::optional<std::int32_t> ProcessLauncher::Result::pid() const {
    if (const auto* pid = std::get_if<std::int32_t>(&value_)) return *pid;
    return std::nullopt;
}

void ProcessLauncher::logErrorOutput(const Logger& log, LogLevel level, std::string_view program, std::int32_t pid,
                                     std::string_view errorOutput) {
    while (!errorOutput.empty()) {
        const std::size_t end = errorOutput.find('\n');
        std::string_view line = errorOutput.substr(0, end);
        errorOutput.remove_prefix(end == std::string_view::npos ? errorOutput.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        // What a program says about itself: its own words, which Kivo does not vouch for.
        log.log(level, "%{public}s[%d]: %{public}s", program, pid, line);
    }
}

ProcessLauncher::Result ProcessLauncher::start(const std::string& executable,
                                               const std::vector<std::string>& arguments,
                                               TerminationHandler onTermination) {
    return launch(executable, arguments, ChildEnvironment::inherited(), ErrorOutput::logged,
                  std::move(onTermination));
}

ProcessLauncher::Result ProcessLauncher::start(const std::string& executable,
                                               const std::vector<std::string>& arguments, ErrorOutput errorOutput,
                                               TerminationHandler onTermination) {
    return launch(executable, arguments, ChildEnvironment::inherited(), errorOutput, std::move(onTermination));
}

ProcessLauncher::Result ProcessLauncher::start(const std::string& executable,
                                               const std::vector<std::string>& arguments,
                                               const Environment& environment, TerminationHandler onTermination) {
    return launch(executable, arguments, ChildEnvironment::filtered(environment), ErrorOutput::logged,
                  std::move(onTermination));
}

ProcessLauncher::Result ProcessLauncher::start(const std::string& executable,
                                               const std::vector<std::string>& arguments,
                                               const Environment& environment, ErrorOutput errorOutput,
                                               TerminationHandler onTermination) {
    return launch(executable, arguments, ChildEnvironment::filtered(environment), errorOutput,
                  std::move(onTermination));
}

} // namespace kivo
