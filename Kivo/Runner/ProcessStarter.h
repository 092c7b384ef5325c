#pragma once
// Starts process calls as child processes for the command runner and the keep-awake period:
// logs a child that would not start or that exited with a failure status, and brings the
// caller's completion back to the main thread. The app passes a translation that turns the
// stored tool calls into this system's; without one each call runs as it stands.
#include "Kivo/Async/MainQueue.h"
#include "KivoCore/Actions/ProcessCall.h"
#include "Platform/Logger.h"
#include "Platform/ProcessLauncher.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class ProcessStarter {
public:
    // Receives the child's process id (not its status), always on the main thread.
    using WhenDone = std::function<void(std::int32_t pid)>;
    // The call to run in place of the given one, or none when this system cannot do it.
    using Translation = std::function<std::optional<ProcessCall>(const ProcessCall&)>;

    // Why a call that translates to none did not start.
    static constexpr std::string_view noToolMessage = "this system has no tool for it";

    // `log` is the "run" logger. The launcher and the main queue must outlive every child
    // started here, since its termination reaches them.
    ProcessStarter(ProcessLauncher& launcher, MainQueue& mainQueue, Logger log, Translation translation = {});

    // The child's process id, or none when it did not start; `whenDone` is then never called.
    std::optional<std::int32_t> start(const ProcessCall& call, const std::string& title, WhenDone whenDone = {});
    // Sends the terminate request; false when the child has already ended.
    bool terminate(std::int32_t pid);

private:
    ProcessLauncher& launcher_;
    MainQueue& mainQueue_;
    Logger log_;
    Translation translation_;
};

} // namespace kivo
