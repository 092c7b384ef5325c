#pragma once
// Turns an accepted copy into what the history stores: the entry with its title, tags and size,
// a PNG thumbnail of at most 320 pixels, and the final payload. The only step of a capture that
// reads files and decodes images, so it runs off the main thread.
#include "Kivo/Clipboard/ClipboardSnapshot.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "KivoClipboard/ClipboardTag.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

struct ClipboardPreparation {
    // The store's tagger: (kind, text, app name, app id, source page, file URLs) -> tags.
    using Tagging = std::function<std::vector<ClipboardTag>(ClipboardKind, const std::string&, const std::string&,
                                                            const std::string&, const std::optional<Url>&,
                                                            const std::vector<Url>&)>;

    ClipboardEntry entry;
    Bytes thumbnail;  // empty when none was made
    ClipboardPayload payload;

    static constexpr std::int64_t imageFileBudget = 33'554'432;
    static constexpr std::int64_t readChunk = 1'048'576;
    static constexpr std::size_t titleLength = 160;
    static constexpr int thumbnailSize = 320;

    // Throws ClipboardError (invalid content) for an image file that is not a local regular file
    // within the budget, the file system's error when one cannot be read, and CancellationError.
    static ClipboardPreparation prepare(const ClipboardSnapshot& snapshot, const Tagging& tagging,
                                        std::stop_token stop = {});

    // The first non-empty line, cut to 160 characters; blanks stay.
    static std::string firstLine(std::string_view text);
};

} // namespace kivo
