#include "Kivo/App/Composition.h"

#include "Kivo/Clipboard/ClipboardExportDialog.h"
#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "Kivo/Clipboard/ClipboardMonitorHandle.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Kivo/Guide/QtRingWindow.h"
#include "Kivo/Icons/IconAccentColor.h"
#include "Kivo/Search/FolderDialog.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "KivoClipboard/ClipboardTextRecognition.h"

namespace kivo::Composition {

AppModel::Services model(const Backends& backends) {
    return AppModel::Services{
        .base = backends.base,
        .reach = backends.reach,
        .sources = backends.sources,
        .search = {},
        .guide = {.systemSettingsID = backends.systemSettingsID},
    };
}

AppDelegate::Services app(const Backends& backends, DesktopBackends desktop, AppDelegate::Services::Launch launch) {
    AppModel::Services core = model(backends);
    IconProvider& icons = desktop.desktop.iconProvider;
    core.search.chooseFolders = FolderDialog::picker(FileFolderAccess::Environment::current(backends.base.userFolders));
    core.search.copyFile = copyFileToClipboard;
    core.search.appIcon = [&icons](const RunningApplication& app) -> std::optional<QIcon> {
        if (!app.bundleURL) return std::nullopt;
        QIcon icon = icons.iconForFile(app.bundleURL->path());
        if (icon.isNull()) return std::nullopt;
        return icon;
    };
    core.search.accentColor = [](const QIcon& icon) {
        const int side = IconAccentColor::sampleSize * 4;
        return IconAccentColor::color(icon.pixmap(side, side).toImage(), IconAccentColor::configuredMethod());
    };
    core.search.fileManagerIcon = [&icons] { return icons.fileManagerIcon(); };
    core.guide.screens = &desktop.desktop.screens;
    core.guide.makeRingWindow = [compositing = desktop.desktop.compositing] {
        return std::unique_ptr<RingWindow>(std::make_unique<QtRingWindow>(compositing));
    };
    return AppDelegate::Services{
        .model = std::move(core),
        .desktop = std::move(desktop.desktop),
        .shortcuts = std::move(desktop.shortcuts),
        .shell = std::move(desktop.shell),
        .clipboard = std::move(desktop.clipboard),
        .windows = {},
        .launch = std::move(launch),
    };
}

ClipboardModel::Services clipboard(ClipboardHistory::Services& history, ClipboardPreferences& preferences,
                                   ClipboardModelSettings& settings, Executor& storeThread) {
    if (!history.monitor.tagging)
        history.monitor.tagging = [](ClipboardKind kind, const std::string& text, const std::string& appName,
                                     const std::string& appID, const std::optional<Url>& page,
                                     const std::vector<Url>& files) {
            return ClipboardTagger::tags(kind, text, appName, appID, page, files);
        };
    Pasteboard& board = history.board;
    const auto fileExists = [](const std::string& path) { return std::filesystem::exists(path); };
    return ClipboardModel::Services{
        .settings = settings,
        .storeThread = storeThread,
        .executor = history.monitor.executor,
        .main = history.monitor.mainQueue,
        .scheduler = history.monitor.scheduler,
        .clock = history.monitor.clock,
        .openStore = [](const std::filesystem::path& file) -> std::shared_ptr<ClipboardHistoryStore> {
            return std::make_shared<ClipboardStoreHandle>(file);
        },
        .defaultFile = [&history] { return ClipboardHistoryLocation::defaultFile(history.dataFolders, history.home); },
        .makeMonitor = [&history, &preferences](std::shared_ptr<ClipboardHistoryStore> store)
            -> std::unique_ptr<ClipboardModelMonitor> {
            auto handle = std::dynamic_pointer_cast<ClipboardStoreHandle>(store);
            if (!handle) return nullptr;
            return std::make_unique<ClipboardMonitorHandle>(handle, history.board, preferences, history.monitor);
        },
        .changeCount = [&board] { return board.changeCount(); },
        .copy = [&board, fileExists](const ClipboardPayload& payload) {
            return ClipboardPasteService::copy(payload, board, fileExists);
        },
        .fileExists = fileExists,
        .recognizeText = history.recognizer
                             ? std::function<std::string(const std::vector<Bytes>&, std::stop_token)>(
                                   [recognizer = history.recognizer](const std::vector<Bytes>& images,
                                                                     std::stop_token stop) {
                                       return ClipboardTextRecognition::text(images, *recognizer, stop);
                                   })
                             : nullptr,
        .chooseExportLocation = history.chooseExportLocation ? history.chooseExportLocation
                                                             : &ClipboardExportDialog::choose,
    };
}

} // namespace kivo::Composition
