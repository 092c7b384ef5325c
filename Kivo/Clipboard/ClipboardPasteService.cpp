/*
 * Writes a payload to the clipboard with the own-write marker and, where it can, pastes it by
 * posting a keystroke to the destination app. paste() copies first, then checks the destination,
 * the keystroke poster and the app in front; a failed check ends with a message saying the content
 * was copied. If all pass, it dismisses the panel, polls until focus leaves our process, and posts
 * the key pasteKey picked from the destination's names and the payload's flags.
 */
#include "Kivo/Clipboard/ClipboardPasteService.h"

#include "Platform/KeyCodes.h"
#include "Platform/PasteboardTypes.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>

namespace kivo {
namespace {

using PasteKey = ClipboardPasteService::PasteKey;

// A PasteKey holds a key code, modifiers, whether it pastes the primary selection, and the name
// shown in messages.
const PasteKey ordinaryPaste{keycodes::vKey, keycodes::cmdKey, false, "Ctrl+V"};
const PasteKey terminalPaste{keycodes::vKey, keycodes::cmdKey | keycodes::shiftKey, false, "Ctrl+Shift+V"};
// The xterm family has no Ctrl+Shift+V (it types ^V); Shift+Insert pastes the primary selection.
const PasteKey selectionPaste{keycodes::insertKey, keycodes::shiftKey, true, "Shift+Insert"};

// Linux terminals by the executable name the workspace reports.
constexpr std::string_view xtermFamily[] = {"xterm", "uxterm", "rxvt", "urxvt", "urxvtd", "rxvt-unicode"};
constexpr std::string_view shiftedPasteTerminals[] = {
    "com.halbrook.ghostty", "com.apple.Terminal", "com.googlecode.iterm2", "net.dennager.kitty", "org.alacritty",
    "com.github.vup.vupterm", "co.zeit.hyper",
    "gnome-terminal-server", "kgx", "konsole", "xfce4-terminal", "mate-terminal", "lxterminal", "qterminal", "tilix",
    "terminator", "kitty", "alacritty", "wezterm-gui", "wezterm", "foot", "ghostty", "terminology", "st",
    "deepin-terminal", "cool-retro-term", "blackbox"};

// An exact match on either the bundle identifier or the localized name lets both reverse-domain
// IDs and executable names in the lists match.
bool isOneOf(const RunningApplication& app, std::span<const std::string_view> names) {
    return std::ranges::any_of(names, [&](std::string_view name) {
        return app.bundleIdentifier == name || app.localizedName == name;
    });
}

// True when every item has an image and neither plain text nor a file URL; an empty payload also
// passes, so pasteFlags checks emptiness first.
bool isImageOnly(const ClipboardPayload& payload) {
    return std::ranges::all_of(payload.items, [](const ClipboardPayload::Item& item) {
        const bool hasImage = std::ranges::any_of(item, [](const auto& r) { return pasteboardType::isImage(r.type); });
        const bool hasTextOrFile = std::ranges::any_of(item, [](const auto& r) {
            return r.type == pasteboardType::plainText || r.type == pasteboardType::fileURL;
        });
        return hasImage && !hasTextOrFile;
    });
}

bool isTerminal(const std::optional<std::string>& id) {
    return ClipboardPasteService::terminals().contains(id.value_or(""));
}

// Polls until the focus has left our window or the wait is over, then reports the front app.
void awaitFocus(const ClipboardPasteService::Services& services, Clock::TimePoint deadline,
                std::function<void(std::optional<RunningApplication>)> done) {
    // Checked before the deadline, so focus that has already moved is reported at once.
    auto front = services.frontmostApplication();
    const bool ours = front && front->processIdentifier == services.ownPid;
    if (!ours || services.clock.now() >= deadline) {
        // At the deadline, with our window still in front, the result is none, which paste treats
        // as a changed destination.
        done(ours ? std::nullopt : std::move(front));
        return;
    }
    services.scheduler.schedule(Seconds(ClipboardPasteService::focusPollSeconds),
                                [services, deadline, done = std::move(done)]() mutable {
                                    awaitFocus(services, deadline, std::move(done));
                                });
}

} // namespace

const std::set<std::string>& ClipboardPasteService::terminals() {
    // Built once, on first use, from both terminal lists.
    static const std::set<std::string> ids = [] {
        std::set<std::string> all(std::begin(shiftedPasteTerminals), std::end(shiftedPasteTerminals));
        all.insert(std::begin(xtermFamily), std::end(xtermFamily));
        return all;
    }();
    return ids;
}

// The xterm list is checked before the shifted-paste list, so a name in both would get
// Shift+Insert.
ClipboardPasteService::PasteKey ClipboardPasteService::pasteKey(const RunningApplication& destination,
                                                                PasteFlags flags) {
    // An image goes to the program inside the terminal as ^V; it reads the clipboard itself.
    if (flags == PasteFlags::control) return ordinaryPaste;
    if (isOneOf(destination, xtermFamily)) return selectionPaste;
    if (isOneOf(destination, shiftedPasteTerminals)) return terminalPaste;
    return ordinaryPaste;
}

bool ClipboardPasteService::copy(const ClipboardPayload& payload, Pasteboard& board,
                                 const std::function<bool(const std::string&)>& fileExists) {
    const std::string marker(pasteboardType::ownWrite);
    // A file payload is written only as file URLs, then the marker as a separate string; any
    // missing file means nothing is written.
    if (const auto urls = payload.fileURLs()) {
        for (const auto& url : *urls)
            if (!fileExists(url.path())) return false;
        if (!board.writeFileURLs(*urls)) return false;
        return board.setString("1", marker);
    }
    // An empty payload writes nothing and counts as a failure.
    if (payload.items.empty()) return false;
    std::vector<PasteboardItem> items;
    for (const auto& stored : payload.items) {
        PasteboardItem item;
        for (const auto& representation : stored) item.representations.push_back({representation.type, representation.data});
        item.setString(marker, "1");
        items.push_back(std::move(item));
    }
    return board.writeItems(items);
}

ClipboardPasteService::PasteFlags ClipboardPasteService::pasteFlags(const ClipboardPayload& payload,
                                                                    const std::optional<std::string>& destinationID) {
    // Only an image-only payload going to a known terminal gets control, so a screenshot pasted
    // into a terminal goes as the ordinary Ctrl+V.
    if (payload.items.empty() || !isImageOnly(payload)) return PasteFlags::command;
    return isTerminal(destinationID) ? PasteFlags::control : PasteFlags::command;
}

void ClipboardPasteService::paste(const ClipboardPayload& payload, std::optional<RunningApplication> destination,
                                  const Services& services, const Dismiss& dismiss, Completion done) {
    // Copying comes first, so every later message can say the content was copied.
    if (!copy(payload, services.board, services.fileExists)) return done("Could not copy the selected content.");
    const std::optional<std::string> destinationID =
        destination ? std::optional(destination->bundleIdentifier) : std::nullopt;
    const PasteFlags flags = pasteFlags(payload, destinationID);
    // With no destination, a destination that has quit, or our own process as the destination, the
    // user is told to paste with Ctrl+V.
    if (!destination || !services.isRunning(destination->processIdentifier) ||
        destination->processIdentifier == services.ownPid)
        return done("Copied. Switch to the destination app and press " + ordinaryPaste.name + ".");
    const PasteKey key = pasteKey(*destination, flags);
    // Without a keystroke poster the message names the key this destination needs.
    if (!services.poster)
        return done("Copied. Enable Kivo in Accessibility settings for automatic paste, or paste with " + key.name +
                    ".");
    // Our panel holds the focus while it shows; only a third app in front means the user moved on.
    const auto front = services.frontmostApplication();
    // With destination A and our panel in front the paste goes on; with a third app B in front it
    // stops.
    if (!front || (front->processIdentifier != destination->processIdentifier &&
                   front->processIdentifier != services.ownPid))
        return done("Copied. The destination app changed; use " + ordinaryPaste.name + " where you want to paste.");
    // Without the selection, Shift+Insert would paste whatever the user last selected.
    if (key.primarySelection && !services.board.shareWriteAsPrimarySelection())
        return done("Copied. Paste with the terminal's own paste command.");

    // Shared so each nested callback can hold the one completion.
    auto finish = std::make_shared<Completion>(std::move(done));
    dismiss([services, destination = *destination, key, finish](bool hidden) {
        // false from dismiss means the panel did not stay hidden, so no keystroke is sent.
        if (!hidden) return (*finish)("Copied. Paste was cancelled because Kivo reopened.");
        // The deadline is fixed once, focusWaitSeconds after the panel hides, and every poll
        // shares it.
        const auto deadline = services.clock.now() + Clock::duration(Seconds(focusWaitSeconds));
        awaitFocus(services, deadline, [services, destination, key, finish](auto front) {
            // The panel is gone: a message left only there would never be seen.
            const auto untyped = [&](const std::string& message) {
                services.announce(message);
                (*finish)(message);
            };
            if (!front || front->processIdentifier != destination.processIdentifier ||
                !services.isRunning(destination.processIdentifier))
                return untyped("Copied. The destination app changed; paste with " + ordinaryPaste.name + ".");
            // If the keystroke is refused, the message tells the user which key to press.
            if (!services.poster->postKeystroke(key.keyCode, key.modifiers))
                return untyped("Copied. Paste with " + key.name + ".");
            (*finish)(std::nullopt);
        });
    });
}

} // namespace kivo
