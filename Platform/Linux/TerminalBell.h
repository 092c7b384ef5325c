#pragma once
// The alert sound as the terminal's bell: written to standard error only when that is a
// terminal, so that logs and pipes never receive a stray control character.
#include "Platform/SystemSound.h"

namespace kivo {

class TerminalBell final : public SystemSound {
public:
    void beep() override;
};

} // namespace kivo
