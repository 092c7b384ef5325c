#pragma once
// The footer's content for the controller's state: the status on the leading side and the key
// hints that act on the focused entry, each with what clicking it runs.
#include "KivoClipboard/ClipboardKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardFooter {
    struct State {
        bool pastes = true;
        bool hasCleanPreview = false;
        std::size_t selectionCount = 0;
        // The focused entry: its kind, whether it is pinned and whether it is selected.
        std::optional<ClipboardKind> focusedKind = std::nullopt;
        bool focusedIsPinned = false;
        bool focusedIsSelected = false;
        bool isBusy = false;
        bool isRenaming = false;
        std::size_t copiedCount = 0;
        std::int64_t totalCount = 0;
        bool canQuickLook = false;
        bool isEnabled = true;
        // Why nothing is recorded although recording is on (the history can only be read); the
        // footer leaves it to the line above the content.
        std::optional<std::string> recordingOff = std::nullopt;
    };

    // What a hint runs when clicked.
    enum class Command { turnOn, commitRename, cancelRename, primary, dismissCleanPreview, pastePlain,
                         quickLook, select, pin, rename, remove };
    struct Hint {
        std::string key;
        std::string label;
        bool isEnabled = true;
        Command command;
        // Shown alone, not as a button: Return is the key handler's.
        bool isButton = true;
        friend bool operator==(const Hint&, const Hint&) = default;
    };

    enum class StatusKind { copied, paused, selected, none, count };
    struct Status {
        StatusKind kind = StatusKind::none;
        std::string text;
        friend bool operator==(const Status&, const Status&) = default;
    };

    static std::string primaryLabel(const State& state);
    static std::vector<Hint> hints(const State& state);
    // `countText`: the total as the user's locale writes it, with grouping.
    static Status status(const State& state, const std::string& countText);
};

} // namespace kivo
