#include "KivoClipboard/ClipboardFileError.h"

namespace kivo {

std::string ClipboardFileError::describe(Case errorCase, const std::filesystem::path& file, const std::string& reason) {
    switch (errorCase) {
    case Case::newerVersion: return "The clipboard history was written by a newer version of Kivo.";
    case Case::damaged: return "The clipboard history file is damaged; it was left as it is at " + file.string() + ".";
    case Case::unreadable:
        return "The clipboard history could not be opened (" + reason + "); it was left as it is at " + file.string() + ".";
    case Case::readOnly: return "The clipboard history can only be read (" + reason + "); nothing was changed.";
    }
    return {};
}

} // namespace kivo
