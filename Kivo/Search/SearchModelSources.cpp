// Building the search model and its parts, the source of the scope on screen, the assistant's
// ranker over each list, and what an opening, a closing and a reload do.
#include "Kivo/Search/SearchModel.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace kivo {

SearchModel::SearchModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.resolverContext)
        services_.resolverContext = [&clock = services_.clock] {
            return ResolverContext{clock.wallNow(), Calendar::current(), Locale::current(), std::nullopt};
        };
    if (!services_.assistantClient) services_.assistantClient = [] { return nullptr; };
    if (!services_.commandList) services_.commandList = [] { return CommandIndex(); };
    if (!services_.isMenuData) services_.isMenuData = [](const Command&) { return true; };
    if (!services_.runRow) services_.runRow = [](const ResultRow&) {};
    if (!services_.runFile) services_.runFile = [](const Url&, bool) {};
    if (!services_.copyFile) services_.copyFile = [](const Url&, bool) { return false; };
    if (!services_.hasAccessibilityPermission)
        services_.hasAccessibilityPermission = [ax = services_.accessibility] { return ax && ax->isProcessTrusted(); };
    if (!services_.appIcon) services_.appIcon = [](const RunningApplication&) { return std::optional<QIcon>(); };
    if (!services_.accentColor) services_.accentColor = [](const QIcon&) { return std::optional<QColor>(); };
    if (!services_.grantAccessibility) services_.grantAccessibility = [](auto) {};

    SearchHost& host = *this;
    results_ = std::make_unique<SearchResults>(host, services_.resolverContext,
                                               OvixState::off(std::string(SearchSource::loadingCommands)));
    feedback_ = std::make_unique<RunFeedback>(services_.scheduler);
    commands_ = std::make_unique<CommandsScope>(host, CommandsScope::Services{
                                                          .executor = services_.executor,
                                                          .main = services_.main,
                                                          .commandList = services_.commandList,
                                                          .preloadIcons = services_.preloadIcons,
                                                      });
    menus_ = std::make_unique<MenusScope>(host, MenusScope::Services{
                                                    .preferences = services_.preferences,
                                                    .executor = services_.executor,
                                                    .main = services_.main,
                                                    .scheduler = services_.scheduler,
                                                    .clock = services_.clock,
                                                    .accessibility = services_.accessibility,
                                                    .hasAccessibilityPermission = services_.hasAccessibilityPermission,
                                                    .appIcon = services_.appIcon,
                                                    .accentColor = services_.accentColor,
                                                    .grantAccessibility = services_.grantAccessibility,
                                                    .onRead = [this](bool unreadable) { menusRead(unreadable); },
                                                });
    files_ = std::make_unique<FilesScope>(host, FilesScope::Services{
                                                    .preferences = services_.preferences,
                                                    .executor = services_.executor,
                                                    .main = services_.main,
                                                    .scheduler = services_.scheduler,
                                                    .clock = services_.clock,
                                                    .chooseFolders = services_.chooseFolders,
                                                    .fileRanker = services_.fileRanker,
                                                    .fileManagerIcon = services_.fileManagerIcon,
                                                    .accentColor = services_.accentColor,
                                                    .watchFolder = services_.watchFileFolder,
                                                });
    requests_ = std::make_unique<AssistantRequests>(host, AssistantRequests::Services{
                                                              .executor = services_.executor,
                                                              .main = services_.main,
                                                              .scheduler = services_.scheduler,
                                                              .log = services_.ovixLog,
                                                          });
    clipboard_ = std::make_unique<ClipboardRow>(host, *feedback_, services_.main, clipboardMatch, onClipboardItem);
    scopes_ = std::make_unique<ScopeSwitching>(
        host, ScopeSwitching::Services{
                  .preferences = services_.preferences,
                  .menus = *menus_,
                  .setScope = [this](Scope scope) { setScope(scope); },
                  .previousChanged = [this] { emit fileShortcutPreviousScopeChanged(); },
              });
    runs_ = std::make_unique<RowRunner>(host,
                                        RowRunner::Services{
                                            .preferences = services_.preferences,
                                            .usage = services_.usage,
                                            .scheduler = services_.scheduler,
                                            .telemetry = services_.telemetry,
                                            .runRow = services_.runRow,
                                            .whyNotRunning = services_.whyNotRunning,
                                            .runFile = services_.runFile,
                                            .hasAccessibilityPermission = services_.hasAccessibilityPermission,
                                            .settingsGuide = services_.settingsGuide,
                                            .copyFile = services_.copyFile,
                                        },
                                        RowRunner::Parts{.menus = *menus_, .clipboard = *clipboard_, .feedback = *feedback_});
}

// The parts are declared last, so they go before the pipeline they hold.
SearchModel::~SearchModel() = default;

const SearchModel::Source* SearchModel::source() const {
    // Without a default: a new scope fails the build here until it says where its commands come from.
    switch (scope_) {
    case Scope::menus: return &menus_->source();
    case Scope::commands: return &commands_->source();
    case Scope::files: return nullptr;
    }
    return nullptr;
}

OvixQuestions::Scope SearchModel::requestScope() const {
    switch (scope_) {
    case Scope::menus: return OvixQuestions::Scope::menu(menus_->menuAppName());
    case Scope::commands: return OvixQuestions::Scope::commands();
    case Scope::files: return OvixQuestions::Scope::files();
    }
    return OvixQuestions::Scope::commands();
}

const CommandIndex::Usage& SearchModel::rankingUsage() const {
    const UsageCounts& counts = services_.usage.rankingCounts(services_.preferences.learnFromUsage());
    const Source* current = source();
    const std::shared_ptr<const CommandIndex> index = current ? current->index : nullptr;
    UsageMatch& match = usageMatch_;
    if (match.index != index || match.counts != &counts || match.revision != services_.usage.revision()) {
        match.usage = index ? index->usage(counts) : CommandIndex::Usage();
        match.index = index;
        match.counts = &counts;
        match.revision = services_.usage.revision();
    }
    return match.usage;
}

SearchModel::Source SearchModel::makeSource(const OvixQuestions::Scope& scope,
                                            std::shared_ptr<const CommandIndex> index) const {
    const auto& client = requests_->client();
    if (!client) return {std::move(index), nullptr, std::string(SearchSource::noClientReason)};
    std::vector<Command> candidates = index->commands();
    if (std::holds_alternative<OvixQuestions::Scope::Menu>(scope.value()) && services_.preferences.hideMenuData())
        std::erase_if(candidates, services_.isMenuData);
    try {
        auto ranker = client->makeRanker(scope, std::move(candidates));
        return {std::move(index), std::move(ranker), std::string(SearchSource::noClientReason)};
    } catch (const std::exception& error) {
        services_.ovixLog.error("No ranker: %{public}s", error.what());
        return {std::move(index), nullptr, "client error, see the log"};
    }
}

void SearchModel::reload(std::function<void()> done) {
    requests_->setClient(services_.assistantClient());
    QPointer<SearchModel> self(this);
    commands_->refresh(services_.commandList, [self, done = std::move(done)] {
        if (!self) return;
        self->finishReload();
        if (done) done();
    });
}

void SearchModel::finishReload() {
    // A new client and the current "hideMenuData" apply to the menus already read.
    menus_->refreshSource();
    commands_->warmUp();
    setQuery(query_);
}

void SearchModel::menusRead(bool unreadable) {
    // A Return meant for a menu item never runs a row of the scope the opening moves to.
    if (unreadable && scopes_->menusTurnedOutUnreadable()) return runs_->dropPendingRun();
    if (scope_ != Scope::menus) {
        requests_->answers().removeAnswers();
        return runs_->dropPendingRun();
    }
    requests_->answers().removeAll();
    results_->keepingSelection([this] { setQuery(query_); });
    runs_->menusListed();
}

void SearchModel::setScope(Scope scope) {
    assign(scope_, scope, &SearchModel::scopeChanged);
    if (scope_ == Scope::files) files_->prepare();
}

void SearchModel::panelDidOpen(const std::optional<RunningApplication>& frontApp) {
    // Apps installed since the last opening appear once this finishes; the opening does not wait.
    // Without a change in their folders the list stays as it is.
    if (!services_.commandFolders || services_.commandFolders->takeChanges()) commands_->refresh();
    assign(focusToken_, focusToken_ + 1, &SearchModel::focusTokenChanged);
    requests_->answers().removeAll();
    menus_->read(frontApp);
    scopes_->panelDidOpen(frontApp);
    feedback_->clear();
    setQuery("");
    // The ranker of the last finished refresh, not of the one just started.
    commands_->warmUp();
}

void SearchModel::restoreLeftByRun() {
    const std::optional<RowRunner::LeftLauncher>& left = runs_->left();
    if (!left) return;
    const RowRunner::LeftLauncher kept = *left;
    scopes_->restore(kept.scope);
    setQuery(kept.query);
    results_->chooseWhenListed(kept.rowId);
}

void SearchModel::panelDidClose() {
    menus_->cancelRead();
    scopes_->panelDidClose();
    feedback_->clear();
    setQuery("");
}

} // namespace kivo
