// The `kivo` command that users and shortcuts run. A later launch goes to the running Kivo with
// plain system calls, since loading Qt alone takes longer than a shortcut may; any other launch
// becomes the app program beside this one, with the same arguments. No Qt is linked here.
#include "Kivo/Shell/InstanceLock.h"
#include "Kivo/Shell/InstanceRequest.h"
#include "Kivo/Shell/LaunchUsage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* appProgramName = "kivo-app";

} // namespace

int main(int argc, char** argv) {
    using namespace kivo;

    const std::vector<std::string> arguments(argv, argv + argc);
    // Only a launch the app would pass on is sent; help, misuse and a test host are the app's to answer.
    const std::filesystem::path runtime = InstanceRequest::runtimeFolder();
    const std::filesystem::path fallback = InstanceRequest::temporaryRuntimeFolder();
    const auto environment = [](const char* name) -> std::optional<std::filesystem::path> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::filesystem::path>(value) : std::nullopt;
    };
    // The running Kivo of this data folder, not one of another HOME that shares the runtime folder.
    const std::filesystem::path lockFile = InstanceLock::defaultFile(environment("XDG_DATA_HOME"), environment("HOME"));
    if (argc > 0 && !std::getenv("KIVO_TEST_HOST") && LaunchUsage::check(arguments).verdict == LaunchUsage::Verdict::launch &&
        InstanceRequest::send(runtime, fallback, lockFile, {arguments.begin() + 1, arguments.end()}, [] {
            std::fprintf(stderr, "kivo: the running Kivo is busy; it acts on this once it has read it\n");
        })) {
        // Reached in the fallback folder: the user learns why, and how to mend it, at every launch.
        if (const auto notice = InstanceRequest::notice(InstanceRequest::place(runtime, fallback)))
            std::fprintf(stderr, "%s\n", notice->c_str());
        return 0;
    }

    // The link in bin/ resolves here, to the program folder.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path app = self.parent_path() / appProgramName;
    // argv[0] stays as given: the usage text and the windows' class name are taken from it.
    if (!error) ::execv(app.c_str(), argv);
    std::fprintf(stderr, "kivo: cannot start %s: %s\n", app.c_str(), std::strerror(error ? error.value() : errno));
    return 127;
}
