#pragma once
// The detail pane's decisions: what it shows (nothing, the placeholder, the clean text or the
// focused entry), the multi-selection summary, the text cut and the table of facts.
#include "KivoClipboard/ClipboardEntry.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardDetail {
    enum class Shows { nothing, placeholder, cleanPreview, entry };

    static constexpr std::string_view placeholder = "Select an item to see it here";
    static constexpr std::string_view cleanTextBadge = "Clean Text";
    static constexpr std::string_view cleanTextNote = "The original stays in history.";
    static constexpr std::string_view imageStripNote = "The receiving app decides whether it takes several images.";
    static constexpr std::string_view imageTextHeading = "Text in image";
    static constexpr std::string_view tokenRemoval = "An hour after copying";
    // A preview lays out at most this many user-perceived characters.
    static constexpr std::size_t previewLimit = 20000;
    // A file entry lists at most this many of its files, then says how many more it holds: a copy
    // of a large folder names tens of thousands.
    static constexpr std::size_t fileRowLimit = 50;

    static Shows shows(bool hasCleanPreview, bool hasFocusedEntry, bool hasEntries);

    // None for fewer than two selected ids.
    static std::optional<std::string> summary(std::size_t selectedCount, bool leavesOutImages);
    // The first `limit` user-perceived characters of `text`.
    static std::string cut(const std::string& text, std::size_t limit = previewLimit);
    static std::size_t characterCount(const std::string& text);

    static std::string typeName(ClipboardKind kind);

    struct Fact {
        std::string label;
        std::string value;
        // "Source" only: the application whose icon goes beside the value.
        std::string appID;
        friend bool operator==(const Fact&, const Fact&) = default;
    };
    struct FactInputs {
        bool forgetsTokens = true;
        ClipboardEntry::Date now = {};
        Calendar calendar;
        Locale locale;
    };
    static std::vector<Fact> facts(const ClipboardEntry& entry, const FactInputs& inputs);
    static std::string lengthText(std::size_t characters, const Locale& locale);
    static std::string sizeText(std::int64_t bytes, const Locale& locale);
    // "and 14,990 more", under the listed files; empty when all of them are listed.
    static std::string moreFilesText(std::size_t fileCount, const Locale& locale);
};

} // namespace kivo
