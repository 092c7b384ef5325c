#include "Kivo/App/AppModel.h"

#include "Kivo/Runner/AccessibilityGrant.h"

#include "Kivo/Shell/AssistantSetup.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"

namespace kivo {

AppModel::AppModel(Services services)
    : services_(std::move(services)),
      preferences_(services_.base.defaults, FileFolderAccess::Environment::current(services_.base.userFolders)),
      usage_(services_.base.defaults),
      log_(services_.base.logSink),
      processes_(services_.reach.processLauncher, services_.base.mainQueue, log_.run, services_.reach.translateTool),
      keepAwake_(services_.base.defaults, processes_, services_.base.clock, services_.reach.ownPid),
      runner_(CommandRunner::Services{
          .workspace = services_.reach.workspace,
          .processes = processes_,
          .keepAwake = keepAwake_,
          .screenLock = services_.reach.screenLock,
          .sound = services_.reach.sound,
          .appleEvents = services_.reach.appleEvents,
          .executor = services_.base.executor,
          .mainQueue = services_.base.mainQueue,
          .clock = services_.base.clock,
          .log = log_.run,
          .failed = [this](const std::string& message) {
              if (search_) search_->reportRunFailure(message);
          },
      }) {
    if (!services_.guide.settingsGuide && services_.sources.otherApps && services_.guide.screens &&
        services_.guide.makeRingWindow) {
        guide_ = std::make_unique<AccessibilitySettingsGuide>(
            AccessibilitySettingsGuide::Services{
                .accessibility = *services_.sources.otherApps,
                .workspace = services_.reach.workspace,
                .scheduler = services_.base.scheduler,
                .clock = services_.base.clock,
                .executor = services_.base.executor,
                .mainQueue = services_.base.mainQueue,
                .run = [this](const Command& command) { runner_.run(command); },
                .log = log_.ovix,
                .systemSettingsID = services_.guide.systemSettingsID,
            },
            HighlightRing::Services{services_.reach.workspace, *services_.guide.screens, services_.base.clock,
                                    services_.guide.makeRingWindow});
        services_.guide.settingsGuide = guide_.get();
    }
    search_ = std::make_unique<SearchModel>(SearchModel::Services{
        .preferences = preferences_,
        .usage = usage_,
        .executor = services_.base.executor,
        .main = services_.base.mainQueue,
        .scheduler = services_.base.scheduler,
        .clock = services_.base.clock,
        .ovixLog = log_.ovix,
        .telemetry = services_.search.telemetry,
        .preloadIcons = services_.search.preloadIcons,
        .resolverContext = [this] { return resolverContext(); },
        .assistantClient = [this] { return assistant(); },
        .commandList = services_.sources.commandList,
        .commandFolders = services_.sources.commandFolders,
        .watchFileFolder = services_.sources.watchFileFolder,
        .isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); },
        .runRow = [this](const ResultRow& row) { runner_.run(row); },
        .whyNotRunning = [this](const ResultRow& row) { return runner_.whyNotRunning(row); },
        .runFile = [this](const Url& file, bool open) { runner_.run(file, open); },
        .hasAccessibilityPermission = services_.search.hasAccessibilityPermission,
        .settingsGuide = services_.guide.settingsGuide,
        .chooseFolders = services_.search.chooseFolders,
        .copyFile = services_.search.copyFile,
        .fileRanker = services_.search.fileRanker ? services_.search.fileRanker
                                           : [this](std::shared_ptr<FileIndex> index) -> std::optional<FilesScope::Ranker> {
                                                 const auto maker = AssistantSetup::fileRanker(assistant());
                                                 return maker ? maker(std::move(index)) : std::nullopt;
                                             },
        .accessibility = services_.sources.otherApps,
        .appIcon = services_.search.appIcon,
        .accentColor = services_.search.accentColor,
        .fileManagerIcon = services_.search.fileManagerIcon,
        .grantAccessibility =
            [this](std::function<void(const std::string&)> told) {
                AccessibilityGrant::grant(services_.reach.desktop, services_.reach.processLauncher,
                                          services_.base.mainQueue, log_.run,
                                          std::move(told));
            },
    });
}

const std::shared_ptr<const AssistantClient>& AppModel::assistant() {
    if (!assistant_) assistant_ = services_.search.makeAssistant ? services_.search.makeAssistant(log_.ovix) : nullptr;
    return *assistant_;
}

ResolverContext AppModel::resolverContext() const {
    return ResolverContext{services_.base.clock.wallNow(),
                           services_.search.calendar ? *services_.search.calendar : Calendar::current(),
                           services_.search.locale ? *services_.search.locale : Locale::current(), keepAwake_.until()};
}

} // namespace kivo
