#include "Kivo/Clipboard/ClipboardHistoryLocation.h"

#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardStore.h"

#include <cstdlib>

namespace kivo {

std::filesystem::path ClipboardHistoryLocation::defaultFile(const std::vector<std::filesystem::path>& dataFolders,
                                                            const std::optional<std::filesystem::path>& home) {
    // A relative folder would put the history wherever the app happened to start.
    for (const auto& folder : dataFolders)
        if (folder.is_absolute()) return ClipboardStore::historyFile(folder);
    if (home && home->is_absolute()) return ClipboardStore::historyFile(*home / ".local" / "share");
    throw ClipboardError(ClipboardError::Case::storage);
}

std::vector<std::filesystem::path> ClipboardHistoryLocation::sessionDataFolders() {
    const char* value = std::getenv("XDG_DATA_HOME");
    if (value && value[0] == '/') return {value};
    return {};
}

} // namespace kivo
