#pragma once
// The kind of graphical session Kivo was started in, read from its environment, and what Kivo
// does there. In a Wayland session its windows and its clipboard reader run on XWayland, so the
// panel's placement and the X11 clipboard keep working; its shortcuts come from the desktop (the
// GlobalShortcuts portal, or a desktop shortcut that runs `kivo --toggle`), and no paste
// keystroke is posted, since no X11 client can type into a Wayland app.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class DesktopSession {
public:
    enum class Kind { x11, wayland, none };
    // Where the global shortcuts come from.
    enum class HotKeys {
        keyGrab,          // grabs on the X server
        portal,           // the desktop's GlobalShortcuts portal
        desktopShortcut,  // only a shortcut bound in the desktop's settings to `kivo --toggle`
    };
    // A variable's value; none when it is unset.
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    static DesktopSession detect(const Environment& environment);
    static DesktopSession fromProcessEnvironment();

    Kind kind() const { return kind_; }
    // Whether an X server is there: the session's own, or XWayland beside the compositor.
    bool hasXServer() const { return hasXServer_; }
    // The Qt platform to ask for; none leaves Qt's choice (or the user's) alone.
    std::optional<std::string> qtPlatform() const;
    HotKeys hotKeys(bool portalAvailable) const;
    // Whether a synthesized paste keystroke may reach the app in front: everywhere but Wayland,
    // where the X server that takes it (XWayland) reaches X11 apps only.
    bool postsPasteKeystroke() const { return kind_ != Kind::wayland; }
    // One line for standard error at start; none where Kivo runs as it always does.
    std::optional<std::string> notice() const;

private:
    Kind kind_ = Kind::none;
    bool hasXServer_ = false;
    // QT_QPA_PLATFORM as the user set it.
    std::optional<std::string> requestedPlatform_;
};

} // namespace kivo
