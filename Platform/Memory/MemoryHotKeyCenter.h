#pragma once
// Hot keys a test presses by hand: registrations are kept in a list, combinations can be
// marked as held by another program, and presses and releases are delivered on request.
#include "Platform/HotKeyCenter.h"

#include <vector>

namespace kivo {

class MemoryHotKeyCenter final : public HotKeyCenter {
public:
    struct Registration {
        std::uint32_t signature = HotKeyCenter::signature;
        std::uint32_t id = 0;
        int keyCode = 0;
        int modifiers = 0;
        bool operator==(const Registration&) const = default;
    };

    // Later registrations of a taken combination fail; earlier ones stay.
    void setTaken(int keyCode, int carbonModifiers, bool taken = true);

    // The live registrations, by id.
    std::vector<Registration> registrations() const;
    std::optional<std::uint32_t> idFor(int keyCode, int carbonModifiers) const;

    // One press or release event carrying `id`, registered or not.
    void press(std::uint32_t id) { pressed(id); }
    void release(std::uint32_t id) { released(id); }
    // The user types the combination: press and release of the registration that holds it.
    // False when none does.
    bool trigger(int keyCode, int carbonModifiers);

protected:
    bool grab(std::uint32_t id, Combination combination) override;
    void ungrab(std::uint32_t) override {}

private:
    std::vector<Combination> taken_;
};

} // namespace kivo
