#include "Kivo/Clipboard/ClipboardHistoryOpening.h"

#include "KivoClipboard/ClipboardFileError.h"
#include "KivoClipboard/ClipboardHistoryFallback.h"

#include <exception>
#include <system_error>

namespace kivo {

namespace fs = std::filesystem;

namespace {

using Case = ClipboardFileError::Case;

bool isTaken(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A damaged file is kept aside under a name that says so, and a fresh one opened in its place.
ClipboardHistoryOpening::Opened openOrStartAfresh(const ClipboardHistoryOpening::Open& open, const fs::path& file,
                                                  std::chrono::system_clock::time_point now) {
    try {
        return {open(file), std::nullopt};
    } catch (const ClipboardFileError& failure) {
        if (failure.errorCase() != Case::damaged) throw;
        fs::path kept;
        try {
            kept = ClipboardHistoryFallback::keepDamagedAside(file, now);
        } catch (const fs::filesystem_error&) {
            // Nothing moved: what the user needs to know is still that the file is damaged.
            throw failure;
        }
        return {open(file), ClipboardHistoryOpening::damagedNotice(kept)};
    }
}

} // namespace

ClipboardHistoryOpening::Opened ClipboardHistoryOpening::open(const Open& open, const fs::path& file,
                                                              std::chrono::system_clock::time_point now) {
    try {
        return openOrStartAfresh(open, file, now);
    } catch (const ClipboardFileError& failure) {
        if (failure.errorCase() != Case::newerVersion) throw;
        // Moving it would hide it from the version that wrote it, which would then start afresh.
        const fs::path own = ClipboardHistoryFallback::ownVersionFile(file);
        const bool isNew = !isTaken(own);
        Opened opened;
        try {
            opened = openOrStartAfresh(open, own, now);
        } catch (...) {
            throw failure;
        }
        // Told when this version starts its own file; after that it is simply where it keeps its history.
        if (!opened.notice && isNew) opened.notice = newerNotice(file, own);
        return opened;
    }
}

std::string ClipboardHistoryOpening::damagedNotice(const fs::path& kept) {
    return "The clipboard history file was damaged. It is kept as it was at " + kept.string() +
           ", and a new history was started.";
}

std::string ClipboardHistoryOpening::newerNotice(const fs::path& file, const fs::path& own) {
    return "The clipboard history at " + file.string() +
           " was written by a newer version of Kivo and is left as it is for that version. This version keeps "
           "its history in " + own.filename().string() + " beside it.";
}

} // namespace kivo
