#include "Kivo/Shell/OpeningAction.h"

namespace kivo {

OpeningAction OpeningAction::choose(bool welcomeDue, const LaunchArguments& arguments) {
    // The welcome overlay opens the launcher itself when it reaches its hold point.
    if (welcomeDue) return {Kind::welcome, std::nullopt};
    if (arguments.clipboard) return {Kind::clipboard, std::nullopt};
    if (arguments.show) return {Kind::launcher, arguments.query};
    if (arguments.toggle) return {Kind::toggle, std::nullopt};
    return {};
}

} // namespace kivo
