#pragma once
// The model behind the launcher panel, and its query pipeline: hands the typed query to the
// scope's source, the assistant and the clipboard. The shown results and selection, the System,
// Menus and Files scopes, the assistant's questions, the clipboard row, the scope switching, the
// row runner and the run feedback are parts it owns, each with its own state; they reach the
// pipeline only through SearchHost, and the views and the shell reach them through its accessors.
// One per process, on the main thread; the shell tells it when the panel opens and closes.
#include "Platform/FolderWatcher.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Guide/SettingsGuide.h"
#include "Kivo/Search/AssistantRequests.h"
#include "Kivo/Search/ClipboardRow.h"
#include "Kivo/Search/CommandsScope.h"
#include "Kivo/Search/FilesScope.h"
#include "Kivo/Search/MenuState.h"
#include "Kivo/Search/MenusScope.h"
#include "Kivo/Search/OvixState.h"
#include "Kivo/Search/RowRunner.h"
#include "Kivo/Search/RunFeedback.h"
#include "Kivo/Search/ScopeSwitching.h"
#include "Kivo/Search/SearchHost.h"
#include "Kivo/Search/SearchResults.h"
#include "Kivo/Search/SearchSource.h"
#include "KivoCore/Telemetry/UsageSignals.h"
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Actions/ResolverContext.h"
#include "KivoCore/Assistant/AnswerCache.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Assistant/SemanticRanker.h"
#include "KivoCore/Commands/CommandIndex.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/ResultRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"
#include "KivoCore/Preferences/UsageStore.h"
#include "Platform/Accessibility.h"
#include "Platform/Clock.h"
#include "Platform/Logger.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"
#include "Platform/Uuid.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class SearchModel final : public QObject, private SearchHost {
    Q_OBJECT
    Q_PROPERTY(QString query READ qmlQuery NOTIFY queryChanged)
    // The Files scope was entered with Space and Backspace returns from it.
    Q_PROPERTY(bool isInFileShortcut READ isInFileShortcut NOTIFY fileShortcutPreviousScopeChanged)
    Q_PROPERTY(kivo::SearchResults* results READ qmlResults CONSTANT)

public:
    using Scope = KivoPreferences::Scope;
    using OvixState = kivo::OvixState;
    using MenuState = kivo::MenuState;
    using CommandListBuilder = CommandsScope::ListBuilder;
    using Source = SearchSource;

    // Everything the model works with; the referenced services must outlive it. Empty functions
    // take the defaults noted beside them.
    struct Services {
        KivoPreferences& preferences;
        UsageStore& usage;
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        const Clock& clock;
        Logger ovixLog;                          // assistant failures
        UsageSignals* telemetry = nullptr;   // none: no usage signals
        // Warms the icons of the rows (IconCache::preload); none: icons are not warmed.
        std::function<TaskHandle(std::vector<Command>)> preloadIcons;
        // Default: the clock's wall time, this machine's calendar and locale, no keep-awake period.
        std::function<ResolverContext()> resolverContext;
        // The application's current assistant client. Default: none.
        std::function<std::shared_ptr<const AssistantClient>()> assistantClient;
        // Builds the Mac scope's command list, off the main thread. Default: no commands.
        CommandListBuilder commandList;
        // Tells whether the folders the list is read from changed; none: the list is read again at
        // every opening of the panel.
        FolderWatcher* commandFolders = nullptr;
        // Watches a Files scope folder and every folder below it; none: an index is never
        // scanned again.
        FileIndex::WatchFolder watchFileFolder = {};
        // Whether a menu item shows the user's data. Default: every item does, so that without
        // rules no menu item reaches the assistant while "hideMenuData" is on.
        std::function<bool(const Command&)> isMenuData;
        // Hands a row to the command runner (CommandRunner::run). Default: nothing runs.
        std::function<void(const ResultRow&)> runRow;
        // What to show instead of running a row whose program is not on this machine
        // (CommandRunner::whyNotRunning). Default: every row runs.
        std::function<std::optional<std::string>(const ResultRow&)> whyNotRunning = {};
        // Opens a file or folder with its app (true) or reveals it in the file manager (false), as
        // CommandRunner::run(file, open). Default: nothing happens.
        std::function<void(const Url& file, bool open)> runFile;
        // Whether Kivo is trusted for Accessibility. Default: it is not.
        std::function<bool()> hasAccessibilityPermission;
        // Takes the settings rows the assistant ranked; none: they run like any other row.
        SettingsGuide* settingsGuide = nullptr;
        // Shows the folder picker of the Files scope. Default: the user cancels at once.
        FilesScope::FolderPicker chooseFolders;
        // Puts a file (pathOnly false) or its path as text on the clipboard; true when written.
        // Default: nothing is written.
        std::function<bool(const Url& file, bool pathOnly)> copyFile;
        // Lets the assistant rank file queries over an index; none: file names stay local.
        FilesScope::RankerMaker fileRanker;
        // Reads the menus of other apps; none: no menus are read. Also the default trust check.
        Accessibility* accessibility = nullptr;
        // The icon of an app and the accent colour of an icon; none: no icon, no colour.
        std::function<std::optional<QIcon>(const RunningApplication&)> appIcon = {};
        std::function<std::optional<QColor>(const QIcon&)> accentColor = {};
        // The icon of the desktop's file manager, whose accent colours the Files scope; none:
        // the Files scope takes the system accent.
        std::function<std::optional<QIcon>()> fileManagerIcon = {};
        // Switches the desktop's accessibility on or opens its settings, then tells the sentence
        // to show on the main thread. Default: nothing happens.
        std::function<void(std::function<void(const std::string&)> told)> grantAccessibility = {};
    };

    explicit SearchModel(Services services, QObject* parent = nullptr);
    ~SearchModel() override;

    // Callbacks the shell sets once. The shell calls each reply on the main thread, possibly later.
    // The clipboard command that fits a query, or none.
    ClipboardRow::Match clipboardMatch = [](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(std::nullopt);
    };
    // Pastes (copy false) or copies an entry; replies none on success, else the message to show.
    ClipboardRow::Use onClipboardItem = [](Uuid, bool, std::function<void(std::optional<std::string>)> reply) {
        reply(std::string("Clipboard is unavailable."));
    };

    const std::string& query() const override { return query_; }
    Scope scope() const override { return scope_; }
    qint64 focusToken() const { return focusToken_; }
    bool isInFileShortcut() const { return scopes_->fileShortcutPreviousScope().has_value(); }

    // The parts: the rows and selection, the run feedback, running rows, switching scopes, and
    // the scopes' own state and operations.
    SearchResults& results() override { return *results_; }
    const SearchResults& results() const { return *results_; }
    const RunFeedback& feedback() const { return *feedback_; }
    RowRunner& runs() { return *runs_; }
    ScopeSwitching& scopes() { return *scopes_; }
    CommandsScope& commands() { return *commands_; }
    const CommandsScope& commands() const { return *commands_; }
    MenusScope& menus() { return *menus_; }
    const MenusScope& menus() const { return *menus_; }
    FilesScope& files() { return *files_; }
    const FilesScope& files() const { return *files_; }

    // Loads the assistant client and the command list, then runs the query again; `done` runs on
    // the main thread once that is over.
    void reload(std::function<void()> done = {});
    // A source for `index`: the assistant is shown every command, except that menu items with the
    // user's data stay out of the Menus scope's ranker while "hideMenuData" is on.
    Source makeSource(const OvixQuestions::Scope& scope, std::shared_ptr<const CommandIndex> index) const override;

    // `frontApp` is the app that was in front when the panel opened.
    void panelDidOpen(const std::optional<RunningApplication>& frontApp);
    void panelDidClose();
    // An opened launcher put back as the last run left it: its scope, its query and, once the
    // query lists it again, the row that ran.
    void restoreLeftByRun();
    // The single entry for a new query text: resets the selection and pending work, searches the
    // scope and asks the assistant when the query deserves it.
    void setQuery(std::string text) override;
    // The field's text: a space typed between the words of a file query starts no new search.
    Q_INVOKABLE void setSearchText(const QString& text);
    // Ranks the local hits again with the current usage counts, keeping the assistant's part.
    void refreshUsageRanking();
    void clearUsageHistory();

signals:
    void queryChanged();
    void focusTokenChanged();
    void scopeChanged();
    void fileShortcutPreviousScopeChanged();

private:
    template <typename T>
    void assign(T& field, T value, void (SearchModel::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        (this->*changed)();
    }
    void setScope(Scope scope);

    // What the parts ask of the pipeline.
    AssistantRequests& questions() override { return *requests_; }
    OvixQuestions::Scope requestScope() const override;
    bool showsBanner() const override;

    // The commands of the scope on screen; none for Files, which searches the file index instead.
    const Source* source() const;
    // The ranking counts matched to the current scope's index, matched again only when the index
    // or the counts changed: at 100,000 commands that takes longer than the search itself.
    const CommandIndex::Usage& rankingUsage() const;
    void finishReload();
    void menusRead(bool unreadable);

    QString qmlQuery() const { return QString::fromStdString(query_); }
    SearchResults* qmlResults() const { return results_.get(); }

    Services services_;

    std::string query_;
    qint64 focusToken_ = 0;
    Scope scope_ = Scope::menus;
    struct UsageMatch {
        std::shared_ptr<const CommandIndex> index;
        const UsageCounts* counts = nullptr;
        std::uint64_t revision = 0;
        CommandIndex::Usage usage;
    };
    mutable UsageMatch usageMatch_;
    // After the services they read through, the shown results and feedback before the parts
    // that write them.
    std::unique_ptr<SearchResults> results_;
    std::unique_ptr<RunFeedback> feedback_;
    std::unique_ptr<CommandsScope> commands_;
    std::unique_ptr<MenusScope> menus_;
    std::unique_ptr<FilesScope> files_;
    std::unique_ptr<AssistantRequests> requests_;
    std::unique_ptr<ClipboardRow> clipboard_;
    std::unique_ptr<ScopeSwitching> scopes_;
    std::unique_ptr<RowRunner> runs_;
};

} // namespace kivo
