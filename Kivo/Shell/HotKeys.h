#pragma once
// The program's global hot keys over one hot-key center, each with the action its press runs:
// the center has a single handler, so this table owns it and hands each press to its id's action.
// Main thread only.
#include "Platform/HotKeyCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace kivo {

class HotKeys {
public:
    // `pressedAt`: when the key went down, where the center tells it; none: as it is handled.
    using Action = std::function<void(std::optional<Clock::TimePoint> pressedAt)>;

    // Takes over the center's handler; the center must outlive the table.
    explicit HotKeys(HotKeyCenter& center);
    // Leaves the center an inert handler, so a late press cannot reach a destroyed table.
    ~HotKeys();
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // The id of the new registration, which keeps `action` until it is unregistered; none when
    // the center refuses the combination (the attempt still uses up an id).
    std::optional<std::uint32_t> registerHotKey(int keyCode, int carbonModifiers, Action action,
                                                HotKeyCenter::Purpose purpose = {});
    // Unknown ids and ids already unregistered are ignored.
    void unregisterHotKey(std::uint32_t id);
    bool isRegistered(std::uint32_t id) const { return actions_.contains(id); }

private:
    void run(std::uint32_t id, std::optional<Clock::TimePoint> pressedAt) const;

    HotKeyCenter& center_;
    std::map<std::uint32_t, Action> actions_;
};

} // namespace kivo
