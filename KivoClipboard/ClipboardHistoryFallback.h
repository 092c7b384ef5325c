#pragma once
// Where the history goes when this version cannot use its file. A damaged file is renamed aside
// whole, with the files SQLite keeps beside it, so that a fresh history can start in its place and
// nothing of the old one is lost. A file a newer version wrote stays where that version looks for
// it, and this version keeps its own history in a file beside it.
#include <chrono>
#include <filesystem>

namespace kivo {

class ClipboardHistoryFallback {
public:
    // history.sqlite.damaged-2026-12-14T10-30-00 beside `file`, the time in UTC; "-2", "-3" … are
    // added while that name is taken.
    static std::filesystem::path damagedPath(const std::filesystem::path& file,
                                             std::chrono::system_clock::time_point now);
    // Renames `file` and its journal, WAL and shared-memory files to damagedPath() and gives where
    // it went. The companions keep their suffixes, so SQLite pairs them again when the kept file is
    // opened. Throws std::filesystem::filesystem_error; then every file is where it was.
    static std::filesystem::path keepDamagedAside(const std::filesystem::path& file,
                                                  std::chrono::system_clock::time_point now);
    // The file this version writes while `file` holds a newer layout: history-v4.sqlite beside it.
    static std::filesystem::path ownVersionFile(const std::filesystem::path& file);
};

} // namespace kivo
