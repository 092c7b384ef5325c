/*
 * Registers each hot key with the center and keeps its action by id; the center's one handler
 * calls run, which looks the id up.
 */
#include "Kivo/Shell/HotKeys.h"

#include <utility>

namespace kivo {

HotKeys::HotKeys(HotKeyCenter& center) : center_(center) {
    center_.setHandler([this](std::uint32_t id, std::optional<Clock::TimePoint> pressedAt) { run(id, pressedAt); });
}

HotKeys::~HotKeys() { center_.setHandler({}); }

std::optional<std::uint32_t> HotKeys::registerHotKey(int keyCode, int carbonModifiers, Action action,
                                                     HotKeyCenter::Purpose purpose) {
    const auto id = center_.registerHotKey(keyCode, carbonModifiers, std::move(purpose));
    // An empty action becomes a no-op, so run never calls an empty function; a reused id replaces
    // the old action.
    if (id) actions_.insert_or_assign(*id, action ? std::move(action) : Action([](std::optional<Clock::TimePoint>) {}));
    return id;
}

void HotKeys::unregisterHotKey(std::uint32_t id) {
    center_.unregisterHotKey(id);
    actions_.erase(id);
}

void HotKeys::run(std::uint32_t id, std::optional<Clock::TimePoint> pressedAt) const {
    const auto found = actions_.find(id);
    // A press for an id no longer in the table does nothing.
    if (found == actions_.end()) return;
    // A copy: the action may unregister its own hot key while it runs.
    const Action action = found->second;
    action(pressedAt);
}

} // namespace kivo
