#pragma once
// The icons of result rows, warmed ahead so that the list finds them cached. Main thread only.
#include "KivoCore/Commands/Command.h"

#include <stop_token>
#include <vector>

namespace kivo {

class IconCache {
public:
    virtual ~IconCache() = default;

    // Returns at once, then loads each command's icon in order, giving the main thread back between
    // commands; stops quietly once `stop` is requested.
    virtual void preload(std::vector<Command> commands, std::stop_token stop) = 0;
};

} // namespace kivo
