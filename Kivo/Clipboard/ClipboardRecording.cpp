#include "Kivo/Clipboard/ClipboardRecording.h"

namespace kivo {

ClipboardRecording::ClipboardRecording(UserDefaults& defaults, const std::filesystem::path& historyFile,
                                       const QString& readerPath, ClipboardMonitor::Services services)
    : board_(readerPath), store_(historyFile), sink_(store_), capture_(defaults, board_, sink_, std::move(services)) {
    board_.start();
    capture_.start();
}

} // namespace kivo
