#pragma once
// The system's sounds: the alert played when something the user asked for failed unseen, and
// the named sounds of the desktop's sound theme.
#include <string_view>

namespace kivo {

class SystemSound {
public:
    virtual ~SystemSound() = default;
    virtual void beep() = 0;
    // Plays the named sound once without waiting for it; nothing where the desktop cannot.
    virtual void play(std::string_view name) = 0;
};

} // namespace kivo
