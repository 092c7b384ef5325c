#pragma once
// A command with the score the local search gave it (0 when listed for its usage alone).
#include "KivoCore/Commands/Command.h"

namespace kivo {

struct LocalHit {
    Command command;
    int score;
};

} // namespace kivo
