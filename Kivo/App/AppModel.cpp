/*
 * Builds the app model's parts in member order, each over the given services: preferences and
 * usage over the defaults, the logs, the process starter, keep-awake over it, and the runner over
 * all of these. The constructor then makes its own accessibility settings guide when none was
 * given and its parts are present. It builds the search model last through Composition::search,
 * which gets the finished parts. The assistant is made on its first request and kept.
 */
#include "Kivo/App/AppModel.h"

#include "Kivo/App/Composition.h"

namespace kivo {

// Members initialize in declaration order: processes_ takes log_.run and keepAwake_ takes
// processes_, so reordering the header's fields would hand them unbuilt members.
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
              // The runner exists before search_, so a failure reported while search_ is still
              // null is dropped.
              if (search_) search_->runs().reportFailure(message);
          },
          .desktopSettingsID = services_.reach.desktopSettingsID,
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
        // Written back into services_ so the Composition::search call below sees this guide.
        services_.guide.settingsGuide = guide_.get();
    }
    search_ = std::make_unique<SearchModel>(Composition::search(*this, services_));
}

const std::shared_ptr<const AssistantClient>& AppModel::assistant() {
    // The optional records that creation was tried: a missing maker or a null result stores null,
    // and later calls return it without calling the maker again.
    if (!assistant_) assistant_ = services_.search.makeAssistant ? services_.search.makeAssistant(log_.ovix) : nullptr;
    return *assistant_;
}

// Without a given calendar or locale, this machine's current ones are read at every call.
ResolverContext AppModel::resolverContext() const {
    return ResolverContext{services_.base.clock.wallNow(),
                           services_.search.calendar ? *services_.search.calendar : Calendar::current(),
                           services_.search.locale ? *services_.search.locale : Locale::current(), keepAwake_.until()};
}

} // namespace kivo
