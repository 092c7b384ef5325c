#pragma once
// A failure of the clipboard history file whose cause is not a full disk (that stays
// ClipboardError(storage)): the file could not be opened and was left untouched, or it can only be
// read. The message says which.
#include "Platform/Error.h"

#include <filesystem>
#include <string>

namespace kivo {

class ClipboardFileError : public Error {
public:
    enum class Case {
        // Its layout is newer than this Kivo knows.
        newerVersion,
        // Not a database, or SQLite found it corrupt.
        damaged,
        // Any other cause the system or SQLite names, such as a lock held by another program.
        unreadable,
        // A change to a file that was opened read-only.
        readOnly,
    };

    // `reason`, the system's or SQLite's words, is used by `unreadable` and `readOnly`.
    ClipboardFileError(Case errorCase, const std::filesystem::path& file, const std::string& reason = {})
        : Error(describe(errorCase, file, reason)), case_(errorCase) {}

    Case errorCase() const { return case_; }
    static std::string describe(Case errorCase, const std::filesystem::path& file, const std::string& reason);

private:
    Case case_;
};

} // namespace kivo
