/*
 * Starts loginctl lock-session and hands its status to the completion; it returns false, without
 * calling the completion, only when the executable is missing.
 */
#include "Platform/Linux/LoginctlScreenLock.h"

namespace kivo {

bool LoginctlScreenLock::lockNow(Completion done) {
    using Termination = ProcessLauncher::Termination;
    auto result = launcher_.start(loginctl, {"lock-session"}, [done](std::int32_t, Termination termination) {
        if (!done) return;
        done(termination.reason == Termination::Reason::exited ? termination.code : 128 + termination.code);
    });
    if (const auto* failure = result.failure()) {
        if (failure->reason == ProcessLauncher::Failure::Reason::executableMissing) return false;
        // Any other start failure reports 126.
        if (done) done(126);
    }
    return true;
}

} // namespace kivo
