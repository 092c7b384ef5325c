#pragma once
// One accepted copy as read from the clipboard: what to keep, its text and kind, and whom it is
// attributed to. take() applies the exclusion rules, the type lists and the byte budgets; a copy
// it turns down yields nothing. Reading the clipboard is on the main thread; the rest is pure.
#include "KivoClipboard/ClipboardKind.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/Bytes.h"
#include "Platform/Locale.h"
#include "Platform/Pasteboard.h"
#include "Platform/PasteboardTypes.h"
#include "Platform/Url.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class ClipboardPreferences;

struct ClipboardSnapshot {
    using Date = std::chrono::system_clock::time_point;

    ClipboardPayload payload;  // empty when imageFiles holds the content
    std::string text;
    ClipboardKind kind = ClipboardKind::text;
    std::string appID;
    std::string appName;
    Date date;
    std::optional<Url> sourceURL;
    std::optional<Bytes> webArchive;  // only to find the source page; never stored
    std::vector<Url> imageFiles;      // image files of a copy from another device

    static constexpr std::int64_t representationBudget = pasteboardBudget::representation;
    static constexpr std::int64_t copyBudget = pasteboardBudget::copy;
    static constexpr std::string_view remoteAppID = "com.apple.finder.Open-iCloudDrive";
    static constexpr std::string_view remoteAppName = "iCloud";

    static std::optional<ClipboardSnapshot> take(const Pasteboard& board, std::string appID, std::string appName,
                                                 const ClipboardPreferences& preferences, Date now);
    // Why a copy that take() turned down was not recorded, when the user should know: a copy too
    // large for the history (a text, an image or a list of files), which the user would otherwise
    // look for in vain. Its size and the limit are written as the locale writes them.
    static std::optional<std::string> tooLargeMessage(const Pasteboard& board, const std::string& appID,
                                                      const ClipboardPreferences& preferences, const Locale& locale);
    // An http or https address; none for anything else.
    static std::optional<Url> webURL(std::string_view text);
    // The page the copy came from: its own source, else the web archive's main resource.
    static std::optional<Url> sourceURLOf(const ClipboardSnapshot& snapshot);

    friend bool operator==(const ClipboardSnapshot&, const ClipboardSnapshot&) = default;
};

} // namespace kivo
