#pragma once
// Launches desktop entries as the desktop's own launchers do: through GIO, which reads the entry
// and runs its Exec line without a shell, in a session of the app's own, with its output in the
// user's journal under the entry's id and nothing to read. GIO hands back the app's process
// before it returns, or why it did not launch. Given someone to reap it, the app is a child of
// this process whose end is told; else GIO hands it to init at once and its end goes untold.
#include "Platform/ChildEnvironment.h"
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace kivo {

class GioAppLauncher {
public:
    // Told of each app once it runs, with its desktop id (the entry's name less ".desktop").
    using Started = std::function<void(std::int32_t pid, const std::string& desktopId)>;
    // Takes over reaping a child that runs an app and tells how it ended (PosixProcessLauncher).
    using Adopt = std::function<void(std::int32_t pid, ProcessLauncher::TerminationHandler ended)>;

    // Why an entry GIO cannot read, or whose program is not installed, did not launch.
    static constexpr const char* unreadableEntry = "its desktop entry cannot be read or its program is not installed";

    // `log` hears why an entry did not launch, in GIO's words.
    explicit GioAppLauncher(Logger log, Started started = {}, Adopt adopt = {});

    // The app's process id, or why it did not launch (GIO's message). The app gets our
    // environment, filtered as every child's is. `ended` hears how it ended, on a thread of the
    // adopter's, where there is an adopter and GIO named the process.
    std::variant<std::int32_t, std::string> launch(const std::string& entryPath,
                                                   ProcessLauncher::TerminationHandler ended = {}) const;

private:
    Logger log_;
    Started started_;
    Adopt adopt_;
};

} // namespace kivo
