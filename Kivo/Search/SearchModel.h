#pragma once
// The model behind the launcher panel, and its query pipeline: turns the typed query into rows
// from the scope's source, the assistant's answers and the clipboard, and keeps the user's
// selection on the row they chose. The System, Menus and Files scopes, the assistant's questions,
// the clipboard row and the scope switching are parts it owns, each with its own state; they reach
// the pipeline only through SearchHost. One per process, on the main thread; the views read its
// properties and call its operations, the shell sets its callbacks and tells it when the panel
// opens and closes.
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
#include "Kivo/Search/ScopeSwitching.h"
#include "Kivo/Search/SearchHost.h"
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
    // The assistant is working on an answer for the query on screen.
    Q_PROPERTY(bool isWaitingForAnswer READ isWaitingForAnswer NOTIFY ovixChanged)
    // The Files scope was entered with Space and Backspace returns from it.
    Q_PROPERTY(bool isInFileShortcut READ isInFileShortcut NOTIFY fileShortcutPreviousScopeChanged)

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

    // The off reason while there is no assistant client.
    static constexpr std::string_view noClientReason = SearchSource::noClientReason;
    // Lets the panel go before a capture starts, so it is not in the picture.
    static constexpr Seconds screenshotPause{0.15};
    // Lets the panel give the focus back before the other app's menu item is pressed.
    static constexpr Seconds menuPressPause{0.08};
    // How long a copied row shows its marker.
    static constexpr Seconds copiedMarkerDuration{1.5};

    explicit SearchModel(Services services, QObject* parent = nullptr);
    ~SearchModel() override;

    // Callbacks the shell sets once. The shell calls each reply on the main thread, possibly later.
    // Dismisses the panel after a run.
    std::function<void()> onRun = [] {};
    // Brings the launcher back to show why a run failed after the panel went.
    std::function<void()> onRunFailed = [] {};
    // The clipboard command that fits a query, or none.
    ClipboardRow::Match clipboardMatch = [](const std::string&, std::function<void(std::optional<Command>)> reply) {
        reply(std::nullopt);
    };
    // Pastes (copy false) or copies an entry; replies none on success, else the message to show.
    ClipboardRow::Use onClipboardItem = [](Uuid, bool, std::function<void(std::optional<std::string>)> reply) {
        reply(std::string("Clipboard is unavailable."));
    };

    // State the views read.
    const std::string& query() const override { return query_; }
    // The clipboard row, when there is one, then the result rows; `selection` indexes this list.
    std::vector<ResultRow> rows() const;
    const std::vector<ResultRow>& resultRows() const { return resultRows_; }
    const std::optional<ResultRow>& clipboardRow() const { return clipboardRow_; }
    qint64 selection() const { return selection_; }
    Clock::Duration localTime() const { return localTime_; }
    const OvixState& ovix() const { return ovix_; }
    bool isWaitingForAnswer() const { return ovix_.getIf<OvixState::Waiting>() != nullptr; }
    qint64 focusToken() const { return focusToken_; }
    Scope scope() const override { return scope_; }
    std::optional<Scope> fileShortcutPreviousScope() const { return scopes_->fileShortcutPreviousScope(); }
    bool isInFileShortcut() const { return fileShortcutPreviousScope().has_value(); }
    const std::optional<std::string>& clipboardActionError() const { return clipboardActionError_; }
    // Why the row just chosen did not run; the panel stays open with it until the query changes.
    const std::optional<std::string>& runError() const { return runError_; }
    const std::optional<std::string>& copiedFileID() const { return copiedFileID_; }
    bool copiedFilePath() const { return copiedFilePath_; }
    // True when no row is selected (also on an empty list), else whether the selected row can run.
    bool selectionCanRun() const;
    // The local search's hits for the query on screen, best first.
    const std::vector<LocalHit>& localHits() const override { return local_; }

    // The scopes' own state and operations.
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
    // The single entry for a new query text: resets the selection and pending work, searches the
    // scope and asks the assistant when the query deserves it.
    void setQuery(std::string text) override;
    // The field's text: a space typed between the words of a file query starts no new search.
    Q_INVOKABLE void setSearchText(const QString& text);
    void moveSelection(qint64 step);
    // Ranks the local hits again with the current usage counts, keeping the assistant's part.
    void refreshUsageRanking();
    void clearUsageHistory();

    void toggleScope() { scopes_->toggle(); }
    void selectScope(Scope scope) { scopes_->select(scope); }
    // Space in an empty field: into Files, remembering the scope to return to. True when it acted.
    bool enterFilesShortcut() { return scopes_->enterFilesShortcut(); }
    // Backspace in an empty field: back from the Files shortcut. True when it acted.
    bool leaveFilesShortcut() { return scopes_->leaveFilesShortcut(); }

    // Runs one row: a row that still needs a value is completed into the query, a clipboard row
    // is pasted, anything else is counted, dismisses the panel and is handed on. `alternate`
    // opens a file row instead of revealing it.
    void run(ResultRow row, bool alternate);
    // A run that went ahead failed later: the launcher comes back showing `message` until the
    // query changes.
    void reportRunFailure(std::string message);
    // Runs the selected row; nothing happens while no row is selected.
    void runSelected(bool alternate);
    // Copies the selected clipboard row; true when a copy started.
    bool copySelectedClipboardItem();
    // Copies the selected file row or its path in the Files scope; true when it copied.
    bool copySelectedFile(bool pathOnly);
    // The file or folder of the selected row, whatever the scope.
    std::optional<Url> previewFileURL() const;

signals:
    void queryChanged();
    void rowsChanged();
    void selectionChanged();
    void localTimeChanged();
    void ovixChanged();
    void focusTokenChanged();
    void scopeChanged();
    void fileShortcutPreviousScopeChanged();
    void clipboardActionErrorChanged();
    void runErrorChanged();
    void copiedFileIDChanged();
    void copiedFilePathChanged();
    void selectionCanRunChanged();

private:
    // A paste or copy of a clipboard entry, then the timer of its copied marker.
    struct CopyFeedbackTask {
        std::stop_source stop{std::nostopstate};
        Scheduler::Token timer;
    };

    template <typename T>
    void assign(T& field, T value, void (SearchModel::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        (this->*changed)();
    }
    void setResultRows(std::vector<ResultRow> rows);
    void setSelection(qint64 selection) { assign(selection_, selection, &SearchModel::selectionChanged); }
    void setScope(Scope scope);
    const ResultRow* selectedRow(const std::vector<ResultRow>& all) const;

    // What the parts ask of the pipeline.
    const ParsedQuery& parsedQuery() const override { return parsed_; }
    const std::shared_ptr<const AssistantClient>& assistant() const override { return backend_; }
    AnswerCache& answers() override { return answers_; }
    OvixQuestions::Scope requestScope() const override;
    void show(OvixState state, const std::optional<SemanticResult>& answer, bool isStale) override;
    void showHits(std::vector<LocalHit> hits, std::optional<OvixState> state) override;
    void apply(const SemanticResult& result, bool complete) override;
    void clear(OvixState state) override;
    void setOvix(OvixState state) override;
    void setLocalTime(Clock::Duration took) override { assign(localTime_, took, &SearchModel::localTimeChanged); }
    void ask(const std::string& text, RankCallback rank, const std::string& offReason, Seconds debounce,
             bool keepsRowsOnFailure) override {
        requests_->ask(text, std::move(rank), offReason, debounce, keepsRowsOnFailure);
    }
    void cancelQuestion() override { requests_->cancel(); }
    void setClipboardRow(std::optional<ResultRow> row) override;
    bool showsBanner() const override;
    std::stop_token restartCopyFeedback() override;
    void showCopied(std::optional<std::string> rowID, bool pathOnly, std::stop_token feedback) override;
    void showClipboardError(std::optional<std::string> message) override {
        assign(clipboardActionError_, std::move(message), &SearchModel::clipboardActionErrorChanged);
    }

    const Source& source() const;
    // The ranking counts matched to the current scope's index, matched again only when the index
    // or the counts changed: at 100,000 commands that takes longer than the search itself.
    const CommandIndex::Usage& rankingUsage() const;
    void finishReload();
    void menusRead(bool unreadable);

    std::vector<ResultRow> merged(const std::optional<SemanticResult>& answer, bool isStale) const;
    void keepingSelection(const std::function<void()>& change);
    void showFilesUnavailable();
    void cancelCopyFeedback();
    static UsageSignals::Feature feature(Scope scope);

    QString qmlQuery() const { return QString::fromStdString(query_); }

    Services services_;

    std::string query_;
    std::vector<ResultRow> resultRows_;
    std::optional<ResultRow> clipboardRow_;
    std::optional<std::string> clipboardActionError_;
    std::optional<std::string> runError_;
    CopyFeedbackTask copyFeedbackTask_;
    qint64 selection_ = 0;
    std::optional<std::string> copiedFileID_;
    bool copiedFilePath_ = false;
    Clock::Duration localTime_{};
    OvixState ovix_;
    qint64 focusToken_ = 0;
    Scope scope_ = Scope::menus;
    struct UsageMatch {
        std::shared_ptr<const CommandIndex> index;
        const UsageCounts* counts = nullptr;
        std::uint64_t revision = 0;
        CommandIndex::Usage usage;
    };
    mutable UsageMatch usageMatch_;
    std::vector<LocalHit> local_;
    ParsedQuery parsed_;
    AnswerCache answers_;
    std::shared_ptr<const AssistantClient> backend_;
    bool userMovedSelection_ = false;
    // After the services they read through.
    std::unique_ptr<CommandsScope> commands_;
    std::unique_ptr<MenusScope> menus_;
    std::unique_ptr<FilesScope> files_;
    std::unique_ptr<AssistantRequests> requests_;
    std::unique_ptr<ClipboardRow> clipboard_;
    std::unique_ptr<ScopeSwitching> scopes_;
};

} // namespace kivo
