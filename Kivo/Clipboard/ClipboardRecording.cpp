/*
 * Builds the recording pipeline: the clipboard reader, the history store, a sink that forwards to
 * the store, and the capture over the reader and the sink. It then starts the reader and the
 * capture. When the caller gives no tagging function, the store's tagger is filled in.
 */
#include "Kivo/Clipboard/ClipboardRecording.h"

#include "KivoClipboard/ClipboardTagger.h"

namespace kivo {
namespace {

// A tagging function the caller supplies is kept as it is; only an empty one is replaced.
ClipboardMonitor::Services withTagger(ClipboardMonitor::Services services) {
    if (!services.tagging)
        services.tagging = [](ClipboardKind kind, const std::string& text, const std::string& appName,
                              const std::string& appID, const std::optional<Url>& page, const std::vector<Url>& files) {
            return ClipboardTagger::tags(kind, text, appName, appID, page, files);
        };
    return services;
}

} // namespace

ClipboardRecording::ClipboardRecording(UserDefaults& defaults, const std::filesystem::path& historyFile,
                                       const QString& readerPath, ClipboardMonitor::Services services)
    : board_(readerPath), store_(historyFile), sink_(store_), capture_(defaults, board_, sink_, withTagger(std::move(services))) {
    board_.start();
    capture_.start();
}

} // namespace kivo
