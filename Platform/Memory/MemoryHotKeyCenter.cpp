/*
 * Stands in for the system hot key registry. grab succeeds unless a test has marked the
 * combination as taken, and presses and releases are passed to the base class by id.
 */
#include "Platform/Memory/MemoryHotKeyCenter.h"

#include <algorithm>

namespace kivo {

void MemoryHotKeyCenter::setTaken(int keyCode, int carbonModifiers, bool taken) {
    const Combination combination{keyCode, carbonModifiers};
    // Erasing first keeps each combination in the list at most once, whether it is being set or
    // cleared.
    std::erase(taken_, combination);
    if (taken) taken_.push_back(combination);
}

std::vector<MemoryHotKeyCenter::Registration> MemoryHotKeyCenter::registrations() const {
    std::vector<Registration> result;
    for (const auto& [id, combination] : registered())
        result.push_back({signature, id, combination.keyCode, combination.modifiers});
    return result;
}

std::optional<std::uint32_t> MemoryHotKeyCenter::idFor(int keyCode, int carbonModifiers) const {
    for (const auto& [id, combination] : registered())
        if (combination == Combination{keyCode, carbonModifiers}) return id;
    return std::nullopt;
}

bool MemoryHotKeyCenter::trigger(int keyCode, int carbonModifiers) {
    const auto id = idFor(keyCode, carbonModifiers);
    // No registration holds the combination, so no press or release is delivered.
    if (!id) return false;
    pressed(*id);
    released(*id);
    return true;
}

bool MemoryHotKeyCenter::grab(std::uint32_t, Combination combination) {
    return std::ranges::find(taken_, combination) == taken_.end();
}

} // namespace kivo
