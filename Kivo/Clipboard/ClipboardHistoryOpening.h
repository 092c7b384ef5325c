#pragma once
// Opening the history file on the store's thread, with the way out where this version cannot use
// the file as it is: a damaged file is kept aside and a fresh history starts in its place; a file
// of a newer version is left to it, and this version opens its own file beside it. Either way the
// user is told once where the old history is.
#include "Kivo/Clipboard/ClipboardHistoryStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class ClipboardHistoryOpening {
public:
    using Open = std::function<std::shared_ptr<ClipboardHistoryStore>(const std::filesystem::path&)>;

    struct Opened {
        std::shared_ptr<ClipboardHistoryStore> store;
        // What the user is told once: where the old history went and why.
        std::optional<std::string> notice;
    };

    // Throws what `open` throws when no way out applies, and the first failure when the way out
    // fails too (the file then stays where it was).
    static Opened open(const Open& open, const std::filesystem::path& file, std::chrono::system_clock::time_point now);

    static std::string damagedNotice(const std::filesystem::path& kept);
    static std::string newerNotice(const std::filesystem::path& file, const std::filesystem::path& own);
};

} // namespace kivo
