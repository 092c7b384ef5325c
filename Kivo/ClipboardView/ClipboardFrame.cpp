/*
 * Decides the frame's content, header trailing item, notice line and empty-state texts from the
 * State by ordered checks. `notice` asks `content` first, so the loading state suppresses every
 * notice. `emptyList` builds its wording from the filter's raw value in lower case.
 */
#include "Kivo/ClipboardView/ClipboardFrame.h"

#include "Kivo/Keys/KeyNames.h"

#include <algorithm>
#include <cctype>

namespace kivo {

namespace {

// Lower-cases byte by byte with std::tolower, so only letters of the C locale change.
std::string lowerName(ClipboardFilter filter) {
    std::string name(rawValue(filter));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Kept apart from the switcher's symbols: here `all` shows "list.clipboard", the empty history's
// symbol, not "list.bullet".
std::string_view kindSymbol(ClipboardFilter filter) {
    switch (filter) {
    case ClipboardFilter::text: return "text.alignleft";
    case ClipboardFilter::image: return "photo";
    case ClipboardFilter::file: return "doc";
    case ClipboardFilter::link: return "link";
    case ClipboardFilter::all: return "list.clipboard";
    case ClipboardFilter::pinned: return "pin";
    }
    return "list.clipboard";
}

} // namespace

ClipboardFrame::Content ClipboardFrame::content(const State& state) {
    // An unready store shows loading, even when it would also be off and empty.
    if (!state.isReady) return Content::loading;
    if (!state.isEnabled && state.totalCount == 0) return Content::onboarding;
    if (!state.hasEntries) return state.isSearching ? Content::searching : Content::emptyList;
    return Content::history;
}

ClipboardFrame::Trailing ClipboardFrame::trailing(const State& state) {
    if (state.isRenaming) return Trailing::renameBadge;
    // Readiness is not asked: before the store opens, the count is still 0.
    if (!state.isEnabled && state.totalCount == 0) return Trailing::none;
    return Trailing::filterSwitcher;
}

ClipboardFrame::EmptyState ClipboardFrame::loading(const std::optional<std::string>& status,
                                                   const std::optional<std::string>& startError) {
    // A non-empty status wins. An empty or missing status falls back to the start error, else to
    // no detail. Status "" with an error "x" gives detail "x" under the failed title.
    std::string detail = status && !status->empty() ? *status : startError.value_or("");
    return {"list.clipboard", std::string(startError ? failedTitle : loadingTitle), std::move(detail)};
}

std::optional<ClipboardFrame::Notice> ClipboardFrame::notice(const State& state) {
    // Before the store opens, or when it did not, the content itself says why.
    if (content(state) == Content::loading) return std::nullopt;
    // The order is the one-time notice, then a non-empty status, then why nothing is recorded,
    // then the turn-on offer.
    if (state.notice) return Notice{"info.circle", *state.notice, false};
    if (state.status && !state.status->empty()) return Notice{"info.circle", *state.status, false};
    if (state.recordingOff) return Notice{std::string(pausedSymbol), *state.recordingOff, false};
    // With nothing stored the onboarding offers it already.
    if (!state.isEnabled && !state.hasChosenRecording && state.totalCount > 0)
        return Notice{std::string(pausedSymbol), std::string(recordingOffText), true};
    return std::nullopt;
}

ClipboardFrame::EmptyState ClipboardFrame::emptyList(std::string_view query, ClipboardFilter filter) {
    const std::string name = lowerName(filter);
    if (query.empty()) {
        if (filter == ClipboardFilter::all)
            return {"list.clipboard", "Nothing copied yet", "Copy text, a link, an image, or a file. It appears here."};
        if (filter == ClipboardFilter::pinned)
            return {"pin", "No pinned items",
                    "Pin an item with " + KeyNames::text(u"\u2318P").toStdString() +
                        ". Pinned items stay until you delete them."};
        return {std::string(kindSymbol(filter)), "No " + name, "Press \u21E5 to change the filter."};
    }
    // The query goes inside curly quotes unchanged. Typing cat under the all filter gives "Nothing
    // in your history matches “cat”."
    const std::string quoted = "\u201C" + std::string(query) + "\u201D";
    if (filter == ClipboardFilter::all)
        return {"magnifyingglass", "No matches", "Nothing in your history matches " + quoted + "."};
    return {"magnifyingglass", "No matches", "No " + name + " match " + quoted + ". Press \u21E5 to change the filter."};
}

} // namespace kivo
