#include "Platform/HotKeyCenter.h"

#include <algorithm>

namespace kivo {

std::optional<std::uint32_t> HotKeyCenter::registerHotKey(int keyCode, int carbonModifiers, Purpose purpose) {
    const std::uint32_t id = nextID_++;
    const Combination combination{keyCode, carbonModifiers};
    // Two registrations of one combination would both fire on one press; the system's own
    // hot key registry refuses the second one, and so do we.
    const bool taken = std::ranges::any_of(registered_, [&](const auto& entry) { return entry.second == combination; });
    if (taken) return std::nullopt;
    // Known to the backend while it grabs.
    purposes_.insert_or_assign(id, std::move(purpose));
    if (!grab(id, combination)) {
        purposes_.erase(id);
        return std::nullopt;
    }
    registered_.emplace(id, combination);
    return id;
}

void HotKeyCenter::unregisterHotKey(std::uint32_t id) {
    if (registered_.erase(id) > 0) ungrab(id);
    purposes_.erase(id);
    pressedIDs_.erase(id);
}

const HotKeyCenter::Purpose& HotKeyCenter::purpose(std::uint32_t id) const {
    static const Purpose none;
    const auto found = purposes_.find(id);
    return found == purposes_.end() ? none : found->second;
}

void HotKeyCenter::setHandler(Handler handler) {
    handler_ = handler ? std::move(handler) : Handler([](std::uint32_t, std::optional<Clock::TimePoint>) {});
}

void HotKeyCenter::pressed(std::uint32_t id, std::optional<Clock::TimePoint> at) {
    if (!pressedIDs_.insert(id).second) return;
    if (!registered_.contains(id)) return;
    // A copy, so a handler that replaces the handler does not destroy itself while running.
    const Handler handler = handler_;
    handler(id, at);
}

void HotKeyCenter::released(std::uint32_t id) { pressedIDs_.erase(id); }

} // namespace kivo
