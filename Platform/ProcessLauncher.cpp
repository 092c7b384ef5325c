#include "Platform/ProcessLauncher.h"

namespace kivo {

std::optional<std::int32_t> ProcessLauncher::Result::pid() const {
    if (const auto* pid = std::get_if<std::int32_t>(&value_)) return *pid;
    return std::nullopt;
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
