/*
 * Maps the catalog's settings pane IDs to page names of GNOME's or KDE's settings program and
 * builds the call that opens one. forDesktop picks the program once, from the session's desktop
 * names and what is installed. page then looks the pane up in a fixed table and returns nothing
 * when the chosen program has no page for it.
 */
#include "Kivo/Runner/SettingsPages.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kivo {

namespace {

// One table row; a pane whose name is empty on one side has no page there, and page returns none
// for it on that desktop.
struct Page {
    std::string_view paneID, gnome, kde;  // empty: no such page
};

// Panes whose subject the desktop's settings do not have stay out.
constexpr Page pages[] = {
    {"com.apple.wifi-settings-extension", "wifi", "kcm_networkmanagement"},
    {"com.apple.BluetoothSettings", "bluetooth", "kcm_bluetooth"},
    {"com.apple.Network-Settings.extension", "network", "kcm_networkmanagement"},
    {"com.apple.Notifications-Settings.extension", "notifications", "kcm_notifications"},
    {"com.apple.Sound-Settings.extension", "sound", "kcm_pulseaudio"},
    // Do Not Disturb lives with the notifications on both.
    {"com.apple.Focus-Settings.extension", "notifications", "kcm_notifications"},
    {"com.apple.Localization-Settings.extension", "region", "kcm_regionandlang"},
    {"com.apple.Date-Time-Settings.extension", "datetime", "kcm_clock"},
    {"com.apple.Sharing-Settings.extension", "sharing", ""},
    {"com.apple.LoginItems-Settings.extension", "", "kcm_autostart"},
    {"com.apple.Appearance-Settings.extension", "background", "kcm_lookandfeel"},
    {"com.apple.Accessibility-Settings.extension", "universal-access", "kcm_access"},
    {"com.apple.Spotlight-Settings.extension", "search", "kcm_plasmasearch"},
    {"com.apple.settings.PrivacySecurity.extension", "privacy", ""},
    {"com.apple.settings.PrivacySecurity.extension?Privacy_LocationServices", "location", ""},
    {"com.apple.settings.PrivacySecurity.extension?Privacy_Camera", "camera", ""},
    {"com.apple.settings.PrivacySecurity.extension?Privacy_Microphone", "microphone", ""},
    {"com.apple.Desktop-Settings.extension", "multitasking", "kcm_kwin_virtualdesktops"},
    {"com.apple.Displays-Settings.extension", "display", "kcm_kscreen"},
    {"com.apple.Wallpaper-Settings.extension", "background", ""},
    {"com.apple.Battery-Settings.extension", "power", "kcm_powerdevilprofilesconfig"},
    {"com.apple.Lock-Screen-Settings.extension", "screen", "kcm_screenlocker"},
    {"com.apple.Touch-ID-Settings.extension", "user-accounts", "kcm_users"},
    {"com.apple.Users-Groups-Settings.extension", "user-accounts", "kcm_users"},
    {"com.apple.Internet-Accounts-Settings.extension", "online-accounts", "kcm_kaccounts"},
    {"com.apple.Keyboard-Settings.extension", "keyboard", "kcm_keyboard"},
    {"com.apple.Mouse-Settings.extension", "mouse", "kcm_mouse"},
    {"com.apple.Trackpad-Settings.extension", "mouse", "kcm_touchpad"},
    {"com.apple.Print-Scan-Settings.extension", "printers", "kcm_printer_manager"},
    {"com.apple.Game-Controller-Settings.extension", "", "kcm_gamecontroller"},
};

// True when any desktop name equals `wanted` ignoring ASCII case; std::equal over both ranges also
// requires equal lengths, so "kde" matches "KDE" but "KDE-Plasma" does not.
bool names(const std::vector<std::string>& desktops, std::string_view wanted) {
    return std::any_of(desktops.begin(), desktops.end(), [wanted](const std::string& desktop) {
        return std::equal(desktop.begin(), desktop.end(), wanted.begin(), wanted.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    });
}

} // namespace

SettingsPages SettingsPages::forDesktop(const ToolTranslator::Desktop& desktop) {
    // An empty installed function counts as nothing installed instead of being called.
    auto installed = [&](const char* program) { return desktop.installed && desktop.installed(program); };
    const bool gnome = installed(gnomeControlCenter), kde = installed(kdeSystemSettings);
    // The session's own desktop wins when its program is installed; otherwise GNOME is preferred
    // over KDE, so names {"XFCE"} with both installed gives GNOME, and neither installed gives
    // none.
    if (names(desktop.names, "KDE") && kde) return SettingsPages(Program::kde);
    if (names(desktop.names, "GNOME") && gnome) return SettingsPages(Program::gnome);
    if (gnome) return SettingsPages(Program::gnome);
    if (kde) return SettingsPages(Program::kde);
    return SettingsPages(Program::none);
}

std::vector<std::string_view> SettingsPages::paneIDs() {
    std::vector<std::string_view> ids;
    // Lists every row in table order, including rows with a page on only one desktop.
    for (const Page& page : pages) ids.push_back(page.paneID);
    return ids;
}

std::optional<ProcessCall> SettingsPages::page(std::string_view paneID) const {
    if (program_ == Program::none) return std::nullopt;
    const auto found = std::find_if(std::begin(pages), std::end(pages),
                                    [paneID](const Page& page) { return page.paneID == paneID; });
    if (found == std::end(pages)) return std::nullopt;
    // Several panes share a page, e.g. Focus and Notifications both open "notifications" or
    // "kcm_notifications".
    const std::string_view name = program_ == Program::gnome ? found->gnome : found->kde;
    if (name.empty()) return std::nullopt;
    // The page name is the program's only argument, e.g. /usr/bin/systemsettings kcm_kscreen for
    // the displays pane on KDE.
    return ProcessCall{program_ == Program::gnome ? gnomeControlCenter : kdeSystemSettings, {std::string(name)}};
}

} // namespace kivo
