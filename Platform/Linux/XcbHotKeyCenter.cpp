#include "Platform/Linux/XcbHotKeyCenter.h"

#include "Platform/KeyCodes.h"
#include "Platform/Linux/XcbKeymap.h"

// The XKB header names a struct member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace kivo {
namespace {

// Core key events keep the modifier bits in the low byte; the keyboard group rides above.
constexpr std::uint16_t modifierBits = 0xff;

std::vector<std::uint16_t> everyMix(const std::vector<std::uint16_t>& masks) {
    std::vector<std::uint16_t> mixes{0};
    for (std::uint16_t mask : masks) {
        const std::size_t count = mixes.size();
        for (std::size_t i = 0; i < count; ++i) mixes.push_back(static_cast<std::uint16_t>(mixes[i] | mask));
    }
    return mixes;
}

} // namespace

XcbHotKeyCenter::XcbHotKeyCenter(xcb_connection_t* connection, xcb_window_t root, X11ServerTime* serverTime)
    : XcbHotKeyCenter(connection, root, false, serverTime) {}

XcbHotKeyCenter::XcbHotKeyCenter(xcb_connection_t* connection, xcb_window_t root, bool ownsConnection,
                                 X11ServerTime* serverTime)
    : connection_(connection), root_(root), ownsConnection_(ownsConnection), serverTime_(serverTime) {
    enableDetectableAutoRepeat();
}

std::unique_ptr<XcbHotKeyCenter> XcbHotKeyCenter::open(const char* display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<XcbHotKeyCenter>(new XcbHotKeyCenter(connection, screens.data->root, true, nullptr));
}

XcbHotKeyCenter::~XcbHotKeyCenter() {
    for (const auto& [id, grab] : grabs_) release(grab);
    xcb_flush(connection_);
    if (ownsConnection_) xcb_disconnect(connection_);
}

void XcbHotKeyCenter::enableDetectableAutoRepeat() {
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    auto useCookie = xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
    auto* use = xcb_xkb_use_extension_reply(connection_, useCookie, nullptr);
    const bool usable = use && use->supported;
    std::free(use);
    if (!usable) return;
    // Only this flag changes; the others are the connection owner's business (Qt sets its own).
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    auto cookie = xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
    auto* reply = xcb_xkb_per_client_flags_reply(connection_, cookie, nullptr);
    detectsAutoRepeat_ = reply && (reply->value & flag);
    std::free(reply);
}

bool XcbHotKeyCenter::grab(std::uint32_t id, Combination combination) {
    const auto keysym = keycodes::keysym(combination.keyCode);
    if (!keysym) return false;
    const XcbKeymap keymap(connection_);
    Grab grab{keymap.keycodes(*keysym), keycodes::x11Modifiers(combination.modifiers),
              everyMix(keymap.lockMasks())};
    if (grab.keycodes.empty()) return false;

    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t keycode : grab.keycodes)
        for (std::uint16_t locks : grab.lockCombinations)
            // Not owner_events: a press inside our own windows must reach the grab as well.
            cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, grab.modifiers | locks, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (auto cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Ungrabbing only ever withdraws our own grabs, so the other client keeps its own.
        release(grab);
        // A round trip, so the server is rid of them before the caller hears of the failure.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return false;
    }
    for (std::uint16_t locks : grab.lockCombinations) ignoredModifiers_ |= locks;
    grabs_.emplace(id, std::move(grab));
    return true;
}

void XcbHotKeyCenter::ungrab(std::uint32_t id) {
    const auto found = grabs_.find(id);
    if (found == grabs_.end()) return;
    release(found->second);
    grabs_.erase(found);
    xcb_flush(connection_);
}

void XcbHotKeyCenter::release(const Grab& grab) {
    for (xcb_keycode_t keycode : grab.keycodes)
        for (std::uint16_t locks : grab.lockCombinations)
            xcb_ungrab_key(connection_, keycode, root_, grab.modifiers | locks);
}

std::optional<std::uint32_t> XcbHotKeyCenter::grabFor(xcb_keycode_t keycode, std::uint16_t state) const {
    const auto modifiers = static_cast<std::uint16_t>(state & modifierBits & ~ignoredModifiers_);
    for (const auto& [id, grab] : grabs_) {
        if (grab.modifiers != modifiers) continue;
        for (xcb_keycode_t code : grab.keycodes)
            if (code == keycode) return id;
    }
    return std::nullopt;
}

bool XcbHotKeyCenter::handleEvent(const xcb_generic_event_t* event) {
    const auto type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != root_) return false;
    // Every stamp read helps tell the server's clock, releases' too.
    const std::optional<Clock::TimePoint> at =
        serverTime_ ? std::optional(serverTime_->happenedAt(key->time)) : std::nullopt;

    if (type == XCB_KEY_RELEASE) {
        const auto found = down_.find(key->detail);
        if (found == down_.end()) return false;
        const std::uint32_t id = found->second;
        down_.erase(found);
        released(id);
        return true;
    }
    // An auto-repeat keeps the registration of the first press, even if modifiers changed since.
    std::optional<std::uint32_t> id;
    if (const auto found = down_.find(key->detail); found != down_.end())
        id = found->second;
    else
        id = grabFor(key->detail, key->state);
    if (!id) return false;
    down_[key->detail] = *id;
    pressed(*id, at);
    return true;
}

void XcbHotKeyCenter::processPendingEvents() {
    // A round trip first: everything the server queued for us before it is then in our queue.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handleEvent(event);
        std::free(event);
    }
}

} // namespace kivo
