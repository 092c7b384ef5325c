/*
 * Turns a set of backends into service structs. model() copies the shared parts and leaves search
 * empty; app() fills search and the guide with desktop pieces and hands the rest to the delegate;
 * search() wires the search model to the app model's own parts through lambdas; clipboard() builds
 * the history controller's services. Many lambdas capture model, services, history, preferences or
 * icons by reference, so those must outlive the services returned. clipboard() also writes into
 * the history's services when their tagging is empty.
 */
#include "Kivo/App/Composition.h"

#include "Kivo/Clipboard/ClipboardExportDialog.h"
#include "Kivo/Clipboard/ClipboardHistoryLocation.h"
#include "Kivo/Clipboard/ClipboardMonitorHandle.h"
#include "Kivo/Clipboard/ClipboardPasteService.h"
#include "Kivo/Guide/QtRingWindow.h"
#include "Kivo/Icons/IconAccentColor.h"
#include "Kivo/Icons/RunningAppIcon.h"
#include "Kivo/Runner/AccessibilityGrant.h"
#include "Kivo/Search/FolderDialog.h"
#include "Kivo/Shell/AssistantSetup.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"
#include "KivoClipboard/ClipboardTagger.h"

namespace kivo::Composition {

// Search is left empty here; windowless callers get no folder picker, file copy or icons, and
// app() fills these in.
AppModel::Services model(const Backends& backends) {
    return AppModel::Services{
        .base = backends.base,
        .reach = backends.reach,
        .sources = backends.sources,
        .search = {},
        .guide = {.systemSettingsID = backends.systemSettingsID},
    };
}

// The lambdas below capture model and services by reference and call into them at each use, so,
// for example, the assistant is the model's current one, not the one present at build time.
SearchModel::Services search(AppModel& model, const AppModel::Services& services) {
    const AppModel::Services::Search& search = services.search;
    return SearchModel::Services{
        .preferences = model.preferences(),
        .usage = model.usage(),
        .executor = services.base.executor,
        .main = services.base.mainQueue,
        .scheduler = services.base.scheduler,
        .clock = services.base.clock,
        .ovixLog = model.log().ovix,
        .telemetry = search.telemetry,
        .preloadIcons = search.preloadIcons,
        .resolverContext = [&model] { return model.resolverContext(); },
        .assistantClient = [&model] { return model.assistant(); },
        .commandList = services.sources.commandList,
        .commandFolders = services.sources.commandFolders,
        .watchFileFolder = services.sources.watchFileFolder,
        .isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); },
        .runRow = [&model](const ResultRow& row) { model.runner().run(row); },
        .whyNotRunning = [&model](const ResultRow& row) { return model.runner().whyNotRunning(row); },
        .runFile = [&model](const Url& file, bool open) { model.runner().run(file, open); },
        .hasAccessibilityPermission = search.hasAccessibilityPermission,
        .settingsGuide = services.guide.settingsGuide,
        .chooseFolders = search.chooseFolders,
        .copyFile = search.copyFile,
        .fileRanker = search.fileRanker ? search.fileRanker
                                        : [&model](std::shared_ptr<FileIndex> index) -> std::optional<FilesScope::Ranker> {
                                              // Used only when no ranker was supplied: the maker
                                              // is asked for each index; when the assistant offers
                                              // none, no ranker is made and nullopt is returned.
                                              const auto maker = AssistantSetup::fileRanker(model.assistant());
                                              return maker ? maker(std::move(index)) : std::nullopt;
                                          },
        .accessibility = services.sources.otherApps,
        .appIcon = search.appIcon,
        .accentColor = search.accentColor,
        .fileManagerIcon = search.fileManagerIcon,
        .grantAccessibility =
            [&model, &services](std::function<void(const std::string&)> told) {
                // Grants through the session desktop and process launcher from reach, reporting on
                // the main queue via told.
                AccessibilityGrant::grant(services.reach.desktop, services.reach.processLauncher,
                                          services.base.mainQueue, model.log().run, std::move(told));
            },
    };
}

AppDelegate::Services app(const Backends& backends, DesktopBackends desktop, AppDelegate::Services::Launch launch) {
    // Starts from the windowless services and adds only what needs the desktop.
    AppModel::Services core = model(backends);
    IconProvider& icons = desktop.desktop.iconProvider;
    // The folder picker is bound to the user folders' environment as it is when the app is
    // composed.
    core.search.chooseFolders = FolderDialog::picker(FileFolderAccess::Environment::current(backends.base.userFolders));
    core.search.copyFile = copyFileToClipboard;
    core.search.appIcon = [&icons](const RunningApplication& app) { return RunningAppIcon::of(icons, app); };
    core.search.accentColor = [](const QIcon& icon) {
        // The icon is rendered at four times the sample size per side; a sample size of 16 would
        // give a 64 by 64 pixmap to read the accent from.
        const int side = IconAccentColor::sampleSize * 4;
        return IconAccentColor::color(icon.pixmap(side, side).toImage(), IconAccentColor::configuredMethod());
    };
    core.search.fileManagerIcon = [&icons] { return icons.fileManagerIcon(); };
    core.guide.screens = &desktop.desktop.screens;
    // compositing is copied into the lambda because desktop is moved into the result below, after
    // which it could no longer be read from there.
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
    // A tagging hook the caller gave is kept; otherwise the default tagger is written into the
    // caller's history services.
    if (!history.monitor.tagging)
        history.monitor.tagging = [](ClipboardKind kind, const std::string& text, const std::string& appName,
                                     const std::string& appID, const std::optional<Url>& page,
                                     const std::vector<Url>& files) {
            return ClipboardTagger::tags(kind, text, appName, appID, page, files);
        };
    Pasteboard& board = history.board;
    // One existence check is shared by copying and by the model's own fileExists, so both judge
    // files the same way.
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
            // Only a store made by openStore above is a ClipboardStoreHandle; any other store gets
            // no monitor, and nullptr is returned.
            auto handle = std::dynamic_pointer_cast<ClipboardStoreHandle>(store);
            if (!handle) return nullptr;
            return std::make_unique<ClipboardMonitorHandle>(handle, history.board, preferences, history.monitor);
        },
        .changeCount = [&board] { return board.changeCount(); },
        .copy = [&board, fileExists](const ClipboardPayload& payload) {
            // Copying puts the payload on the same board whose changeCount the model reads.
            return ClipboardPasteService::copy(payload, board, fileExists);
        },
        .fileExists = fileExists,
        .recognizeText = history.recognizeText,
        .chooseExportLocation = history.chooseExportLocation ? history.chooseExportLocation
                                                             : &ClipboardExportDialog::choose,
        .log = history.log,
    };
}

} // namespace kivo::Composition
