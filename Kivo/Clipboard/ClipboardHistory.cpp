#include "Kivo/Clipboard/ClipboardHistory.h"

#include "Kivo/Clipboard/ClipboardExportDialog.h"
#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "Kivo/Clipboard/ClipboardMonitorHandle.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "KivoClipboard/ClipboardTextRecognition.h"

namespace kivo {

ClipboardHistory::ClipboardHistory(Services services)
    : services_(std::move(services)), preferences_(services_.defaults), settings_(preferences_) {
    if (!services_.monitor.tagging)
        services_.monitor.tagging = [](ClipboardKind kind, const std::string& text, const std::string& appName,
                                       const std::string& appID, const std::optional<Url>& page,
                                       const std::vector<Url>& files) {
            return ClipboardTagger::tags(kind, text, appName, appID, page, files);
        };
    Pasteboard& board = services_.board;
    model_ = std::make_unique<ClipboardModel>(ClipboardModel::Services{
        .settings = settings_,
        .storeThread = storeThread_,
        .executor = services_.monitor.executor,
        .main = services_.monitor.mainQueue,
        .scheduler = services_.monitor.scheduler,
        .clock = services_.monitor.clock,
        .openStore = [](const std::filesystem::path& file) -> std::shared_ptr<ClipboardHistoryStore> {
            return std::make_shared<ClipboardStoreHandle>(file);
        },
        .defaultFile = [this] { return ClipboardHistoryLocation::defaultFile(services_.dataFolders, services_.home); },
        .makeMonitor = [this](std::shared_ptr<ClipboardHistoryStore> store) -> std::unique_ptr<ClipboardModelMonitor> {
            auto handle = std::dynamic_pointer_cast<ClipboardStoreHandle>(store);
            if (!handle) return nullptr;
            return std::make_unique<ClipboardMonitorHandle>(handle, services_.board, preferences_, services_.monitor);
        },
        .changeCount = [&board] { return board.changeCount(); },
        .copy = [&board](const ClipboardPayload& payload) {
            return ClipboardPasteService::copy(payload, board,
                                               [](const std::string& path) { return std::filesystem::exists(path); });
        },
        .fileExists = [](const std::string& path) { return std::filesystem::exists(path); },
        .recognizeText = services_.recognizer
                             ? std::function<std::string(const std::vector<Bytes>&, std::stop_token)>(
                                   [recognizer = services_.recognizer](const std::vector<Bytes>& images,
                                                                       std::stop_token stop) {
                                       return ClipboardTextRecognition::text(images, *recognizer, stop);
                                   })
                             : nullptr,
        .chooseExportLocation = services_.chooseExportLocation ? services_.chooseExportLocation
                                                               : &ClipboardExportDialog::choose,
    });
}

ClipboardHistory::~ClipboardHistory() { model_->stop(); }

} // namespace kivo
