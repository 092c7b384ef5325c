#pragma once
// Locks the session through logind's `loginctl lock-session`, which the screen locker of
// the session carries out. The status is loginctl's: its exit status, 128 plus the signal
// that killed it, or 126 when it is there but would not start (the shells' conventions).
#include "Platform/ProcessLauncher.h"
#include "Platform/ScreenLock.h"

namespace kivo {

class LoginctlScreenLock final : public ScreenLock {
public:
    static constexpr const char* loginctl = "/usr/bin/loginctl";

    // The launcher must outlive the lock request.
    explicit LoginctlScreenLock(ProcessLauncher& launcher) : launcher_(launcher) {}

    bool lockNow(Completion done) override;

private:
    ProcessLauncher& launcher_;
};

} // namespace kivo
