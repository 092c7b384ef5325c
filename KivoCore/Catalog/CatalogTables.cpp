#include "KivoCore/Catalog/CatalogTables.h"

#include "KivoCore/Catalog/Catalog.h"

#include <string>

namespace kivo::catalog_tables {
namespace {

using Kind = Command::Kind;
using Target = Command::Target;

constexpr std::string_view settingsScheme = "x-apple.systempreferences:";

} // namespace

std::vector<Command> settings(std::string_view menuBarTitle) {
    struct Row {
        std::string_view paneID, title, hint;
    };
    const Row rows[] = {
        {"com.apple.wifi-settings-extension", "Wi-Fi",
         "Join or forget wireless networks, turn Wi-Fi on or off"},
        {"com.apple.BluetoothSettings", "Bluetooth",
         "Pair headphones, keyboards, mice, and other devices"},
        {"com.apple.Network-Settings.extension", "Network",
         "Ethernet, VPN, DNS, proxies, firewall"},
        {"com.apple.Notifications-Settings.extension", "Notifications",
         "Alerts, banners, and badges for each app"},
        {"com.apple.Sound-Settings.extension", "Sound",
         "Output and input devices, volume, alert sounds"},
        {"com.apple.Focus-Settings.extension", "Focus",
         "Do Not Disturb and other Focus modes"},
        {"com.apple.Screen-Time-Settings.extension", "Screen Time",
         "App limits, downtime, usage reports, parental controls"},
        {"com.apple.Software-Update-Settings.extension", "Software Update",
         "Install macOS updates, automatic updates"},
        {"com.apple.settings.Storage", "Storage",
         "Disk space used and free, what takes up space, a full disk"},
        {"com.apple.AirDrop-Handoff-Settings.extension", "AirDrop & Handoff",
         "AirDrop, Handoff, AirPlay receiver"},
        {"com.apple.LoginItems-Settings.extension", "Login Items",
         "Apps that open at login, background items"},
        {"com.apple.Localization-Settings.extension", "Language & Region",
         "System language, region, date and number formats"},
        {"com.apple.Date-Time-Settings.extension", "Date & Time",
         "Clock, time zone, 24-hour time"},
        {"com.apple.Sharing-Settings.extension", "Sharing",
         "File sharing, screen sharing, remote login, computer name"},
        {"com.apple.Time-Machine-Settings.extension", "Time Machine",
         "Backups to an external disk"},
        {"com.apple.Transfer-Reset-Settings.extension", "Transfer or Reset",
         "Erase all content and settings, Migration Assistant"},
        {"com.apple.Startup-Disk-Settings.extension", "Startup Disk",
         "The disk the Mac starts from"},
        {"com.apple.Appearance-Settings.extension", "Appearance",
         "Light or dark mode, accent color, sidebar icon size"},
        {"com.apple.Accessibility-Settings.extension", "Accessibility",
         "VoiceOver, zoom, larger text, reduce motion, captions"},
        {"com.apple.ControlCenter-Settings.extension", menuBarTitle,
         "Hide or show the menu bar, menu bar icons, battery percentage, clock options, Control Center"},
        {"com.apple.Siri-Settings.extension", "Siri",
         "Siri, Apple Intelligence, voice and keyboard shortcut"},
        {"com.apple.Spotlight-Settings.extension", "Spotlight",
         "Search result categories, search privacy"},
        {"com.apple.settings.PrivacySecurity.extension", "Privacy & Security",
         "App permissions, FileVault disk encryption, Lockdown Mode, Gatekeeper"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_LocationServices", "Location Services",
         "Which apps can see the location of the Mac"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_Camera", "Camera Access",
         "Which apps can use the camera"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_Microphone", "Microphone Access",
         "Which apps can use the microphone"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_ScreenCapture", "Screen Recording Access",
         "Which apps can record the screen"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles", "Full Disk Access",
         "Which apps can read all files"},
        {"com.apple.settings.PrivacySecurity.extension?Privacy_Accessibility", "Accessibility Access",
         "Which apps can control the computer"},
        {"com.apple.Desktop-Settings.extension", "Desktop & Dock",
         "Dock size and position, Stage Manager, hot corners, default browser, widgets"},
        {"com.apple.Displays-Settings.extension", "Displays",
         "Resolution, brightness, Night Shift, True Tone, external monitors, refresh rate"},
        {"com.apple.Wallpaper-Settings.extension", "Wallpaper",
         "Desktop picture and screen saver"},
        {"com.apple.Battery-Settings.extension", "Battery",
         "Low Power Mode, battery health, sleep when on battery, energy use"},
        {"com.apple.Lock-Screen-Settings.extension", "Lock Screen Settings",
         "When the display turns off, when a password is required, lock message"},
        {"com.apple.Touch-ID-Settings.extension", "Touch ID & Password",
         "Fingerprints, change the login password of this Mac"},
        {"com.apple.Users-Groups-Settings.extension", "Users & Groups",
         "Add or remove user accounts, guest user, automatic login"},
        {"com.apple.Internet-Accounts-Settings.extension", "Internet Accounts",
         "Mail, contacts, and calendar accounts such as Google and iCloud"},
        {"com.apple.systempreferences.AppleIDSettings", "Apple Account",
         "iCloud, Apple ID, subscriptions, payment, Find My, iCloud storage"},
        {"com.apple.Family-Settings.extension", "Family",
         "Family Sharing members and purchases"},
        {"com.apple.Game-Center-Settings.extension", "Game Center",
         "Game Center profile and friends"},
        {"com.apple.WalletSettingsExtension", "Wallet & Apple Pay",
         "Cards for Apple Pay"},
        {"com.apple.Keyboard-Settings.extension", "Keyboard",
         "Key repeat, keyboard shortcuts, input sources and languages, dictation, text replacements"},
        {"com.apple.Mouse-Settings.extension", "Mouse",
         "Tracking speed, scroll direction, secondary click"},
        {"com.apple.Trackpad-Settings.extension", "Trackpad",
         "Tap to click, gestures, tracking speed, scroll direction"},
        {"com.apple.Print-Scan-Settings.extension", "Printers & Scanners",
         "Add a printer or a scanner"},
        {"com.apple.Game-Controller-Settings.extension", "Game Controllers",
         "Connected game controllers and button mapping"},
        {"com.apple.HeadphoneSettings", "Headphones",
         "AirPods and Beats settings, noise cancellation"},
    };
    std::vector<Command> commands;
    commands.reserve(std::size(rows));
    for (const auto& row : rows) {
        // Built from constant text, so parsing cannot fail; value() would make a broken row loud.
        auto url = Url::parse(std::string(settingsScheme) + std::string(row.paneID)).value();
        commands.emplace_back("setting." + std::string(row.paneID), std::string(row.title), Kind::setting,
                              std::string(row.hint), "", "", Target::url(std::move(url)), std::nullopt);
    }
    return commands;
}

std::vector<Command> actions(const Url& home) {
    auto inHome = [&home](std::string_view folder) { return home.appendingPathComponent(folder, true); };
    struct Row {
        std::string_view id, title, hint;
        Target target;
    };
    const Row rows[] = {
        {"action.Lock Screen", "Lock Screen",
         "Lock the Mac now and show the login window, so that a password is needed to come back",
         Target::lockScreen()},
        {"action.Turn Display Off", "Turn Display Off",
         "Turn the screen off now. Locks the Mac when a password is required after sleep",
         Target::shell(std::string(Catalog::ShellActions::turnDisplayOff))},
        {"action.Sleep", "Sleep",
         "Put the Mac to sleep now",
         Target::shell(std::string(Catalog::ShellActions::sleep))},
        {"action.Start Screen Saver", "Start Screen Saver",
         "Show the screen saver now",
         Target::shell(std::string(Catalog::ShellActions::startScreenSaver))},
        {"action.Toggle Mute", "Toggle Mute",
         "Mute or unmute the sound output",
         Target::shell(std::string(Catalog::ShellActions::toggleMute))},
        {"action.Keep Awake", "Keep Awake",
         "Stop the Mac and the display from sleeping, for a duration or until a clock time, for a presentation or a video",
         Target::definition(ActionDefinition::keepAwake(AwakeScope::macAndDisplay))},
        {"action.Keep Mac Awake, Let Display Sleep", "Keep Mac Awake, Let Display Sleep",
         "Stop the Mac from sleeping and let the screen turn off, for a duration or until a clock time, for a long download or a backup",
         Target::definition(ActionDefinition::keepAwake(AwakeScope::mac))},
        {"action.Stop Keeping Awake", "Stop Keeping Awake",
         "Let the Mac sleep again",
         Target::stopKeepingAwake()},
        {"action.Set Volume", "Set Volume",
         "Set the sound output volume to a percentage, to make the sound louder or quieter",
         Target::definition(ActionDefinition::setVolume(VolumeChannel::output))},
        {"action.Set Alert Volume", "Set Alert Volume",
         "Set the volume of the alert sounds and the beeps to a percentage",
         Target::definition(ActionDefinition::setVolume(VolumeChannel::alert))},
        {"action.Set Input Volume", "Set Input Volume",
         "Set the microphone input level to a percentage, to make the voice louder or quieter",
         Target::definition(ActionDefinition::setVolume(VolumeChannel::input))},
        {"action.Screenshot Selection to Clipboard", "Screenshot Selection to Clipboard",
         "Drag to capture a part of the screen and copy the picture, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::selection, ScreenshotDestination::clipboard))},
        {"action.Screenshot Window to Clipboard", "Screenshot Window to Clipboard",
         "Click a window to capture it and copy the picture, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::clipboard))},
        {"action.Screenshot Screen to Clipboard", "Screenshot Screen to Clipboard",
         "Capture the whole main display and copy the picture, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::screen, ScreenshotDestination::clipboard))},
        {"action.Save Screenshot of Selection", "Save Screenshot of Selection",
         "Drag to capture a part of the screen and save the picture where screenshots go, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::selection, ScreenshotDestination::file))},
        {"action.Save Screenshot of Window", "Save Screenshot of Window",
         "Click a window to capture it and save the picture where screenshots go, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::window, ScreenshotDestination::file))},
        {"action.Save Screenshot of Screen", "Save Screenshot of Screen",
         "Capture the whole main display and save the picture where screenshots go, now or after a delay of some seconds",
         Target::definition(ActionDefinition::screenshot(ScreenshotMode::screen, ScreenshotDestination::file))},
        {"action.Open Downloads", "Open Downloads",
         "The folder with downloaded files",
         Target::url(inHome("Downloads"))},
        {"action.Open Documents", "Open Documents",
         "The Documents folder",
         Target::url(inHome("Documents"))},
        {"action.Open Desktop Folder", "Open Desktop Folder",
         "The files on the desktop",
         Target::url(inHome("Desktop"))},
        {"action.Open Home Folder", "Open Home Folder",
         "The user's home folder",
         Target::url(home)},
        {"action.applications", "Open Applications Folder",
         "The folder with all installed apps",
         Target::url(Url::fileURL("/Applications", true))},
    };
    std::vector<Command> commands;
    commands.reserve(std::size(rows));
    for (const auto& row : rows) {
        commands.emplace_back(std::string(row.id), std::string(row.title), Kind::action, std::string(row.hint), "",
                              "", row.target, std::nullopt);
    }
    return commands;
}

Catalog::AppHints appHints() {
    return {
        {"About This Mac", "Mac model, chip, memory, serial number, macOS version"},
        {"Activity Monitor", "See CPU, memory, and energy use. Find the app that makes the Mac slow, hot, or the fan loud. Force quit a process"},
        {"Screenshot", "Record a video of the screen, or capture a picture of it"},
        {"QuickTime Player", "Play video and audio. Record the screen, the camera, or audio"},
        {"Disk Utility", "Erase, format, partition, and repair disks"},
        {"Terminal", "Command line shell"},
        {"Console", "System logs and crash reports"},
        {"Keychain Access", "Saved certificates, keys, and secure notes"},
        {"Passwords", "Saved website and app passwords, passkeys, Wi-Fi passwords, verification codes"},
        {"Preview", "View and annotate images and PDF files, sign a PDF, resize or crop a picture"},
        {"Migration Assistant", "Move data from another Mac or PC"},
        {"Font Book", "Install and preview fonts"},
        {"Digital Color Meter", "Read the color value of any pixel on the screen"},
        {"Shortcuts", "Build and run automations"},
        {"Automator", "Build workflows and automations"},
        {"Script Editor", "Write and run AppleScript"},
        {"System Information", "Detailed hardware and software report"},
        {"Image Capture", "Import pictures from a camera, a phone, or a scanner"},
        {"Find My", "Locate devices, AirTags, and people"},
        {"Finder", "Browse files, folders, and disks, open a Finder window"},
        {"Stocks", "Stock prices and market news"},
        {"Home", "Control smart home accessories"},
        {"Freeform", "Whiteboard for diagrams and brainstorming"},
        {"TextEdit", "Plain and rich text editor for quick notes"},
        {"Time Machine", "Browse and restore backups"},
    };
}

} // namespace kivo::catalog_tables
