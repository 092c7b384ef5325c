#pragma once
// Whether this launch plays the welcome overlay: on the first launch ever, or when asked to.
#include "Platform/UserDefaults.h"

namespace kivo {

class WelcomeFlag {
public:
    WelcomeFlag() = delete;

    static constexpr const char* defaultsKey = "welcomeShown";

    // Due when `requested` or when the overlay was never played. Marks it played either way,
    // before anything is shown, so that a crash during the overlay does not replay it forever.
    static bool takeDue(UserDefaults& defaults, bool requested);
};

} // namespace kivo
