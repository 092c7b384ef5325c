#include "Platform/Linux/DesktopSession.h"

#include <cstdlib>

namespace kivo {
namespace {

bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

} // namespace

DesktopSession DesktopSession::detect(const Environment& environment) {
    DesktopSession session;
    const auto type = environment("XDG_SESSION_TYPE");
    // A compositor sets WAYLAND_DISPLAY for its clients even where the login manager did not
    // say what the session is.
    if ((type && *type == "wayland") || isSet(environment("WAYLAND_DISPLAY")))
        session.kind_ = Kind::wayland;
    else if (isSet(environment("DISPLAY")) || (type && *type == "x11"))
        session.kind_ = Kind::x11;
    session.hasXServer_ = isSet(environment("DISPLAY"));
    if (auto platform = environment("QT_QPA_PLATFORM"); isSet(platform)) session.requestedPlatform_ = std::move(platform);
    return session;
}

DesktopSession DesktopSession::fromProcessEnvironment() {
    return detect([](std::string_view name) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

std::optional<std::string> DesktopSession::qtPlatform() const {
    if (kind_ != Kind::wayland || !hasXServer_) return std::nullopt;
    // Qt's own Wayland backend cannot place the panel, and sees the clipboard only while one of
    // our windows has the focus. Any other choice of the user's (offscreen, xcb) stands.
    if (requestedPlatform_ && !requestedPlatform_->starts_with("wayland")) return std::nullopt;
    return "xcb";
}

DesktopSession::HotKeys DesktopSession::hotKeys(bool portalAvailable) const {
    // An X11 grab under XWayland only fires while an X11 window has the focus.
    if (kind_ != Kind::wayland) return HotKeys::keyGrab;
    return portalAvailable ? HotKeys::portal : HotKeys::desktopShortcut;
}

std::optional<std::string> DesktopSession::notice() const {
    if (kind_ != Kind::wayland) return std::nullopt;
    if (!hasXServer_)
        return "kivo: Wayland session without XWayland (DISPLAY is unset): the clipboard history is off and the "
               "panel opens where the compositor puts it.";
    if (requestedPlatform_ && !requestedPlatform_->starts_with("wayland") && *requestedPlatform_ != "xcb")
        return "kivo: Wayland session: running on the Qt platform '" + requestedPlatform_.value_or("") +
               "' as asked; the panel and the clipboard history need XWayland ('xcb').";
    return "kivo: Wayland session: Kivo runs on XWayland; its shortcuts come from the desktop, and a pasted "
           "entry is copied for you to paste with Ctrl+V.";
}

} // namespace kivo
