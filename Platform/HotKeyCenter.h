#pragma once
// System-wide hot keys: registers key combinations (Mac key codes, Carbon modifier masks) and
// calls one handler with the registration's id once per press, however long the key is held.
// Main thread only; a backend feeds presses and releases in through pressed() and released().
#include "Platform/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kivo {

class HotKeyCenter {
public:
    // `pressedAt` is when the key went down, where the backend tells it; none: as it is handled.
    using Handler = std::function<void(std::uint32_t id, std::optional<Clock::TimePoint> pressedAt)>;

    // The program's tag on its registrations: 'KIVO', its four ASCII bytes read big-endian.
    static constexpr std::uint32_t signature = 0x4B49564F;

    // What a registration is for. Desktops that list an app's shortcuts to the user (the
    // GlobalShortcuts portal) know it by its name across runs; grabs on the X server do without.
    struct Purpose {
        std::string name;
        std::string description;
        bool operator==(const Purpose&) const = default;
    };

    virtual ~HotKeyCenter() = default;

    // Every attempt takes the next id (from 1, never reused), also when it fails: a combination
    // held by another program, or already registered here, gives none. The key code and
    // modifiers are not validated here.
    std::optional<std::uint32_t> registerHotKey(int keyCode, int carbonModifiers, Purpose purpose = {});
    // Withdraws the registration and forgets whether its key is down. Unknown ids are ignored.
    void unregisterHotKey(std::uint32_t id);
    bool isRegistered(std::uint32_t id) const { return registered_.contains(id); }

    // Called synchronously from inside the event delivery; it may register and unregister.
    void setHandler(Handler handler);

protected:
    struct Combination {
        int keyCode = 0;
        int modifiers = 0;
        bool operator==(const Combination&) const = default;
    };

    // Claims the combination for `id` in the system; false when it cannot be had.
    virtual bool grab(std::uint32_t id, Combination combination) = 0;
    virtual void ungrab(std::uint32_t id) = 0;

    // A press of a key that is already down (auto-repeat, a second press event) runs nothing.
    void pressed(std::uint32_t id, std::optional<Clock::TimePoint> at = std::nullopt);
    void released(std::uint32_t id);

    const std::map<std::uint32_t, Combination>& registered() const { return registered_; }
    // What the registration was made for; empty for an id that is not registered.
    const Purpose& purpose(std::uint32_t id) const;

private:
    std::uint32_t nextID_ = 1;
    std::map<std::uint32_t, Combination> registered_;
    std::map<std::uint32_t, Purpose> purposes_;
    // Ids whose press was seen and whose release was not; a press of an id that is not
    // registered stays here harmlessly, since ids are never reused.
    std::set<std::uint32_t> pressedIDs_;
    Handler handler_ = [](std::uint32_t, std::optional<Clock::TimePoint>) {};
};

} // namespace kivo
