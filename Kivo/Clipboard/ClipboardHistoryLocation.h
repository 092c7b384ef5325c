#pragma once
// Where the clipboard history file lives when nobody names one: under the first of the user's
// data folders, else under ~/.local/share. Never relative to the current folder.
#include <filesystem>
#include <optional>
#include <vector>

namespace kivo {

class ClipboardHistoryLocation {
public:
    // Throws ClipboardError(storage) when there is neither a data folder nor a home folder.
    static std::filesystem::path defaultFile(const std::vector<std::filesystem::path>& dataFolders,
                                             const std::optional<std::filesystem::path>& home);
    // The data folders of this session: $XDG_DATA_HOME when it is absolute, else none.
    static std::vector<std::filesystem::path> sessionDataFolders();
};

} // namespace kivo
