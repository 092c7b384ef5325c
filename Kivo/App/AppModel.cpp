#include "Kivo/App/AppModel.h"

#include "Kivo/Runner/AccessibilityGrant.h"

#include "Kivo/Shell/AssistantSetup.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"

namespace kivo {

AppModel::AppModel(Services services)
    : services_(std::move(services)),
      preferences_(services_.defaults, FileFolderAccess::Environment::current(services_.userFolders)),
      usage_(services_.defaults),
      log_(services_.logSink),
      processes_(services_.processLauncher, services_.mainQueue, log_.run, services_.translateTool),
      keepAwake_(services_.defaults, processes_, services_.clock, services_.ownPid),
      runner_(CommandRunner::Services{
          .workspace = services_.workspace,
          .processes = processes_,
          .keepAwake = keepAwake_,
          .screenLock = services_.screenLock,
          .sound = services_.sound,
          .appleEvents = services_.appleEvents,
          .executor = services_.executor,
          .mainQueue = services_.mainQueue,
          .clock = services_.clock,
          .log = log_.run,
          .failed = [this](const std::string& message) {
              if (search_) search_->reportRunFailure(message);
          },
      }) {
    if (!services_.settingsGuide && services_.otherApps && services_.screens && services_.makeRingWindow) {
        guide_ = std::make_unique<AccessibilitySettingsGuide>(
            AccessibilitySettingsGuide::Services{
                .accessibility = *services_.otherApps,
                .workspace = services_.workspace,
                .scheduler = services_.scheduler,
                .clock = services_.clock,
                .executor = services_.executor,
                .mainQueue = services_.mainQueue,
                .run = [this](const Command& command) { runner_.run(command); },
                .log = log_.ovix,
                .systemSettingsID = services_.systemSettingsID,
            },
            HighlightRing::Services{services_.workspace, *services_.screens, services_.clock,
                                    services_.makeRingWindow});
        services_.settingsGuide = guide_.get();
    }
    search_ = std::make_unique<SearchModel>(SearchModel::Services{
        .preferences = preferences_,
        .usage = usage_,
        .executor = services_.executor,
        .main = services_.mainQueue,
        .scheduler = services_.scheduler,
        .clock = services_.clock,
        .ovixLog = log_.ovix,
        .telemetry = services_.telemetry,
        .preloadIcons = services_.preloadIcons,
        .resolverContext = [this] { return resolverContext(); },
        .assistantClient = [this] { return assistant(); },
        .commandList = services_.commandList,
        .commandFolders = services_.commandFolders,
        .watchFileFolder = services_.watchFileFolder,
        .isMenuData = [](const Command& command) { return MenuPrivacy::isData(command); },
        .runRow = [this](const ResultRow& row) { runner_.run(row); },
        .whyNotRunning = [this](const ResultRow& row) { return runner_.whyNotRunning(row); },
        .runFile = [this](const Url& file, bool open) { runner_.run(file, open); },
        .hasAccessibilityPermission = services_.hasAccessibilityPermission,
        .settingsGuide = services_.settingsGuide,
        .chooseFolders = services_.chooseFolders,
        .copyFile = services_.copyFile,
        .fileRanker = services_.fileRanker ? services_.fileRanker
                                           : [this](std::shared_ptr<FileIndex> index) -> std::optional<FilesScope::Ranker> {
                                                 const auto maker = AssistantSetup::fileRanker(assistant());
                                                 return maker ? maker(std::move(index)) : std::nullopt;
                                             },
        .accessibility = services_.otherApps,
        .appIcon = services_.appIcon,
        .accentColor = services_.accentColor,
        .fileManagerIcon = services_.fileManagerIcon,
        .grantAccessibility =
            [this](std::function<void(const std::string&)> told) {
                AccessibilityGrant::grant(services_.desktop, services_.processLauncher, services_.mainQueue, log_.run,
                                          std::move(told));
            },
    });
}

const std::shared_ptr<const AssistantClient>& AppModel::assistant() {
    if (!assistant_) assistant_ = services_.makeAssistant ? services_.makeAssistant(log_.ovix) : nullptr;
    return *assistant_;
}

ResolverContext AppModel::resolverContext() const {
    return ResolverContext{services_.clock.wallNow(), services_.calendar ? *services_.calendar : Calendar::current(),
                           services_.locale ? *services_.locale : Locale::current(), keepAwake_.until()};
}

} // namespace kivo
