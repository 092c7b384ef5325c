#pragma once
// What the clipboard history's frame shows, decided from the controller's state alone: the
// content area (loading, onboarding, the empty-list text or the history), the header's trailing
// item, and every text of those states.
#include "KivoClipboard/ClipboardFilter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct ClipboardFrame {
    enum class Content {
        // The store is not open yet, or failed to open.
        loading,
        // Recording is off and nothing is stored.
        onboarding,
        // No entry shows, and no search is running.
        emptyList,
        // A search is running and no entry shows yet: blank, so no empty text flickers in.
        searching,
        history,
    };
    enum class Trailing { renameBadge, none, filterSwitcher };

    struct State {
        bool isReady = false;
        bool isEnabled = false;
        std::int64_t totalCount = 0;
        bool hasEntries = false;
        bool isSearching = false;
        bool isRenaming = false;
        // What the history says once about its file (where the old one went).
        std::optional<std::string> notice = std::nullopt;
        // What the last action or copy reported (a copy too large, a full store).
        std::optional<std::string> status = std::nullopt;
        // Why nothing is recorded although recording is on: the file can only be read.
        std::optional<std::string> recordingOff = std::nullopt;
        // Recording is off by the user's choice, not because the settings were lost.
        bool hasChosenRecording = true;
    };

    struct EmptyState {
        std::string symbol;
        std::string title;
        std::string detail;
        friend bool operator==(const EmptyState&, const EmptyState&) = default;
    };

    static constexpr std::string_view onboardingTitle = "Keep what you copy";
    static constexpr std::string_view onboardingText =
        "Kivo saves text, links, images, and file references on this computer. Items stay for 30 days unless you pin "
        "them. You can pause recording or exclude apps in Settings.";
    static constexpr std::string_view turnOnTitle = "Turn On Clipboard History";
    static constexpr std::string_view loadingTitle = "Opening history\u2026";
    static constexpr std::string_view failedTitle = "History could not be opened";
    static constexpr std::string_view recordingOffText = "Recording is off, so new copies are not kept.";
    static constexpr std::string_view settingsTitle = "Clipboard Settings\u2026";

    static Content content(const State& state);
    static Trailing trailing(const State& state);
    static std::string_view prompt(bool isRenaming) { return isRenaming ? "Name" : "Search clipboard"; }

    // The loading state's block. The status is shown while it lasts; after it was cleared, the
    // error that kept the store from opening stays. Once opening failed, the title says so.
    static EmptyState loading(const std::optional<std::string>& status, const std::optional<std::string>& startError);
    // A line above the content that is read whole, where the footer has no room: what the user
    // must know about the history file, what the last action or copy reported, why nothing is recorded, or that recording is off although
    // nobody turned it off (the settings were lost), with the way to turn it on.
    struct Notice {
        std::string symbol;
        std::string text;
        bool offersTurnOn = false;
        friend bool operator==(const Notice&, const Notice&) = default;
    };
    static std::optional<Notice> notice(const State& state);
    // Whether the line warns (nothing is being recorded), which it draws in the paused tone.
    static bool warns(const Notice& notice) { return notice.offersTurnOn || notice.symbol == pausedSymbol; }
    static constexpr std::string_view pausedSymbol = "pause.circle.fill";

    // `query` exactly as typed: spaces count.
    static EmptyState emptyList(std::string_view query, ClipboardFilter filter);
};

} // namespace kivo
