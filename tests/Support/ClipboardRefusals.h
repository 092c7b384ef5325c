#pragma once
// What the clipboard history says for each way its folder can stop taking writes.
#include "KivoClipboard/ClipboardError.h"
#include "tests/Support/FolderRefusal.h"

#include <array>
#include <string>

namespace kivo::test {

struct ClipboardRefusal {
    Refusal refusal;
    const char* name;
    std::string message;
};

inline std::array<ClipboardRefusal, 3> clipboardRefusals() {
    return {{
        {Refusal::readOnlyFileSystem, "a read-only file system",
         "The clipboard history can only be read (Read-only file system); nothing was changed."},
        {Refusal::noPermission, "no write permission",
         "The clipboard history can only be read (Permission denied); nothing was changed."},
        {Refusal::fullDisk, "a full disk", std::string(ClipboardError::errorDescription(ClipboardError::Case::storage))},
    }};
}

} // namespace kivo::test
