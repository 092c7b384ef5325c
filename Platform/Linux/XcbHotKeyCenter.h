#pragma once
// Hot keys as passive key grabs on the root window. A grab covers the combination with every
// mix of Caps, Num and Scroll Lock, so the locks never stop a shortcut, and a combination that
// another client holds fails registration. Detectable auto-repeat keeps a held key to one press.
// In the app, the events come from Qt's own connection through handleEvent; tests let it own
// a connection and pump it with processPendingEvents.
#include "Platform/HotKeyCenter.h"
#include "Platform/Linux/X11ServerTime.h"

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <vector>

namespace kivo {

class XcbHotKeyCenter final : public HotKeyCenter {
public:
    // Grabs on `root` through `connection`, which stays the caller's and must outlive this, as
    // must `serverTime`, which tells when each press happened; without it none is told.
    XcbHotKeyCenter(xcb_connection_t* connection, xcb_window_t root, X11ServerTime* serverTime = nullptr);
    // A connection of its own to `display` ($DISPLAY when null), grabbing on the default
    // screen's root; null when the display cannot be opened.
    static std::unique_ptr<XcbHotKeyCenter> open(const char* display = nullptr);
    // Withdraws the grabs still held, so no key stays captured for nobody.
    ~XcbHotKeyCenter() override;

    XcbHotKeyCenter(const XcbHotKeyCenter&) = delete;
    XcbHotKeyCenter& operator=(const XcbHotKeyCenter&) = delete;

    // True when the event was a press or release of one of our grabs; nobody else needs it.
    bool handleEvent(const xcb_generic_event_t* event);
    // Handles everything the server sent up to now; only for a connection this object owns,
    // since with Qt's connection Qt reads the events.
    void processPendingEvents();

    // False when the server's keyboard extension refused detectable auto-repeat; a held key then
    // arrives as release and press pairs and fires on every repeat.
    bool detectsAutoRepeat() const { return detectsAutoRepeat_; }
    xcb_connection_t* connection() const { return connection_; }

protected:
    bool grab(std::uint32_t id, Combination combination) override;
    void ungrab(std::uint32_t id) override;

private:
    struct Grab {
        std::vector<xcb_keycode_t> keycodes;
        std::uint16_t modifiers = 0;
        std::vector<std::uint16_t> lockCombinations;
    };

    XcbHotKeyCenter(xcb_connection_t* connection, xcb_window_t root, bool ownsConnection, X11ServerTime* serverTime);
    void enableDetectableAutoRepeat();
    void release(const Grab& grab);
    std::optional<std::uint32_t> grabFor(xcb_keycode_t keycode, std::uint16_t state) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    bool ownsConnection_;
    X11ServerTime* serverTime_;
    bool detectsAutoRepeat_ = false;
    std::map<std::uint32_t, Grab> grabs_;
    std::uint16_t ignoredModifiers_ = 0;
    // Which registration a key that is down was pressed for: its release may come with other
    // modifiers, or none, if the user let go of them first.
    std::map<xcb_keycode_t, std::uint32_t> down_;
};

} // namespace kivo
