#pragma once
// The model behind the launcher panel: turns the typed query into rows from the scope's command
// source, the assistant's answers and the clipboard, and keeps the user's selection on the row
// they chose. It holds the state the views read; the assistant requests, the clipboard row, the
// scope switching and the Files scope are small classes it owns. One per process, on the main
// thread; the views read its properties and call its operations, the shell sets its callbacks
// and tells it when the panel opens and closes.
#include "Platform/FolderWatcher.h"
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Guide/SettingsGuide.h"
#include "Kivo/Search/AssistantRequests.h"
#include "Kivo/Search/ClipboardRow.h"
#include "Kivo/Search/FilesScope.h"
#include "Kivo/Search/ScopeSwitching.h"
#include "Kivo/Search/MenuLoader.h"
#include "Kivo/Search/MenuState.h"
#include "Kivo/Search/OvixState.h"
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
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class SearchModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ qmlQuery NOTIFY queryChanged)
    Q_PROPERTY(qint64 selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(double localTime READ qmlLocalTime NOTIFY localTimeChanged)
    Q_PROPERTY(QString ovixKind READ qmlOvixKind NOTIFY ovixChanged)
    Q_PROPERTY(QString ovixText READ qmlOvixText NOTIFY ovixChanged)
    // The assistant is working on an answer for the query on screen.
    Q_PROPERTY(bool isWaitingForAnswer READ isWaitingForAnswer NOTIFY ovixChanged)
    Q_PROPERTY(qint64 commandCount READ commandCount NOTIFY commandCountChanged)
    Q_PROPERTY(qint64 focusToken READ focusToken NOTIFY focusTokenChanged)
    Q_PROPERTY(QString scope READ qmlScope NOTIFY scopeChanged)
    Q_PROPERTY(QString fileShortcutPreviousScope READ qmlFileShortcutPreviousScope NOTIFY
                   fileShortcutPreviousScopeChanged)
    // The Files scope was entered with Space and Backspace returns from it.
    Q_PROPERTY(bool isInFileShortcut READ isInFileShortcut NOTIFY fileShortcutPreviousScopeChanged)
    Q_PROPERTY(QString menuAppName READ qmlMenuAppName NOTIFY menuAppNameChanged)
    Q_PROPERTY(QString menuState READ qmlMenuState NOTIFY menuStateChanged)
    Q_PROPERTY(QString clipboardActionError READ qmlClipboardActionError NOTIFY clipboardActionErrorChanged)
    Q_PROPERTY(QString copiedFileID READ qmlCopiedFileID NOTIFY copiedFileIDChanged)
    Q_PROPERTY(bool copiedFilePath READ copiedFilePath NOTIFY copiedFilePathChanged)
    Q_PROPERTY(QVariantMap fileFolderFailures READ qmlFileFolderFailures NOTIFY fileFolderFailuresChanged)
    Q_PROPERTY(QString fileSelectionError READ qmlFileSelectionError NOTIFY fileSelectionErrorChanged)
    Q_PROPERTY(bool isChoosingFileFolders READ isChoosingFileFolders NOTIFY isChoosingFileFoldersChanged)
    Q_PROPERTY(bool isIndexingFiles READ isIndexingFiles NOTIFY isIndexingFilesChanged)
    Q_PROPERTY(bool selectionCanRun READ selectionCanRun NOTIFY selectionCanRunChanged)

public:
    using Scope = KivoPreferences::Scope;
    using OvixState = kivo::OvixState;
    using MenuState = kivo::MenuState;
    using CommandListBuilder = std::function<CommandIndex()>;

    // The searchable commands of one scope and the assistant's view of them.
    struct Source {
        std::shared_ptr<const CommandIndex> index;      // always every command of the scope
        std::shared_ptr<const SemanticRanker> ranker;   // absent when the assistant cannot rank the scope
        std::string offReason;                          // shown while there is no ranker
    };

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
    static constexpr std::string_view noClientReason = "not configured";
    // Lets the panel go before a capture starts, so it is not in the picture.
    static constexpr Seconds screenshotPause{0.15};
    // Lets the panel give the focus back before the other app's menu item is pressed.
    static constexpr Seconds menuPressPause{0.08};
    // How long a copied row shows its marker.
    static constexpr Seconds copiedMarkerDuration{1.5};

    explicit SearchModel(Services services, QObject* parent = nullptr);

    // Callbacks the shell sets once. The shell calls each reply on the main thread, possibly later.
    // Dismisses the panel after a run.
    std::function<void()> onRun = [] {};
    // Brings the launcher back to show why a run failed after the panel went.
    std::function<void()> onRunFailed = [] {};
    // The clipboard command that fits a query, or none.
    std::function<void(const std::string& query, std::function<void(std::optional<Command>)> reply)> clipboardMatch =
        [](const std::string&, std::function<void(std::optional<Command>)> reply) { reply(std::nullopt); };
    // Pastes (copy false) or copies an entry; replies none on success, else the message to show.
    std::function<void(Uuid id, bool copy, std::function<void(std::optional<std::string>)> reply)> onClipboardItem =
        [](Uuid, bool, std::function<void(std::optional<std::string>)> reply) {
            reply(std::string("Clipboard is unavailable."));
        };

    // Told true while the folder picker is up or the folders are being indexed, so the panel
    // stays put meanwhile; false afterwards.
    std::function<void(bool)> onFileAccessChange = [](bool) {};

    // State the views read.
    const std::string& query() const { return query_; }
    // The clipboard row, when there is one, then the result rows; `selection` indexes this list.
    std::vector<ResultRow> rows() const;
    const std::vector<ResultRow>& resultRows() const { return resultRows_; }
    const std::optional<ResultRow>& clipboardRow() const { return clipboardRow_; }
    qint64 selection() const { return selection_; }
    Clock::Duration localTime() const { return localTime_; }
    const OvixState& ovix() const { return ovix_; }
    bool isWaitingForAnswer() const { return ovix_.getIf<OvixState::Waiting>() != nullptr; }
    qint64 commandCount() const { return commandCount_; }
    qint64 focusToken() const { return focusToken_; }
    Scope scope() const { return scope_; }
    std::optional<Scope> fileShortcutPreviousScope() const;
    bool isInFileShortcut() const { return fileShortcutPreviousScope().has_value(); }
    const std::optional<RunningApplication>& menuApp() const { return menuApp_; }
    const std::string& menuAppName() const { return menuAppName_; }
    const MenuState& menuState() const { return menuState_; }
    const std::optional<QIcon>& menuAppIcon() const { return menuAppIcon_; }
    const std::optional<QColor>& menuAppColor() const { return menuAppColor_; }
    // The accent of the file manager's icon, read again at every preparation of the Files scope.
    const std::optional<QColor>& filesAppColor() const { return filesAppColor_; }
    const std::map<std::int32_t, std::vector<Command>>& prefetchedMenus() const { return menuLoader_.prefetchedMenus(); }
    // Every menu command read for the target app, data items included.
    const std::shared_ptr<const CommandIndex>& menuIndex() const { return menus_.index; }
    const std::optional<std::string>& clipboardActionError() const { return clipboardActionError_; }
    // Why the row just chosen did not run; the panel stays open with it until the query changes.
    const std::optional<std::string>& runError() const { return runError_; }
    const std::optional<std::string>& copiedFileID() const { return copiedFileID_; }
    bool copiedFilePath() const { return copiedFilePath_; }
    const std::map<std::string, std::string>& fileFolderFailures() const { return fileFolderFailures_; }
    const std::optional<std::string>& fileSelectionError() const { return fileSelectionError_; }
    bool isChoosingFileFolders() const { return isChoosingFileFolders_; }
    bool isIndexingFiles() const { return isIndexingFiles_; }
    // True when no row is selected (also on an empty list), else whether the selected row can run.
    bool selectionCanRun() const;
    // The local search's hits for the query on screen, best first.
    const std::vector<LocalHit>& localHits() const { return local_; }

    // Loads the assistant client and the command list, then runs the query again; `done` runs on
    // the main thread once that is over.
    void reload(std::function<void()> done = {});
    // Rebuilds the Mac source from `build`, run off the main thread; only the newest build is
    // installed. `done` runs on the main thread once the build is installed or dropped.
    void refreshCommands(CommandListBuilder build, std::function<void()> done = {});
    void refreshCommands();
    // A source for `index`: the assistant is shown every command, except that menu items with the
    // user's data stay out of the Menus scope's ranker while "hideMenuData" is on.
    Source makeSource(const OvixQuestions::Scope& scope, std::shared_ptr<const CommandIndex> index) const;

    // `frontApp` is the app that was in front when the panel opened.
    void panelDidOpen(const std::optional<RunningApplication>& frontApp);
    void panelDidClose();
    // Points the Menus scope at `app` and reads its menus in the background; menus read earlier
    // for the same process are searchable at once meanwhile.
    void readMenus(const std::optional<RunningApplication>& app);
    // Another app became active: its menus are read after a moment and kept for the next opening.
    void prefetchMenus(const RunningApplication& app);
    // The menu settings changed: the read-ahead stops and earlier reads are forgotten.
    void menuReadingChanged();
    // "prefetchMenus" was turned off.
    void cancelMenuPrefetch() { menuLoader_.cancelPrefetch(); }
    // Asks for accessibility trust, else grants it the desktop's way; `told` also gets the
    // sentence that says what happened or what to do.
    Q_INVOKABLE void openMenuSettings() { grantAccessibility(); }
    void grantAccessibility(std::function<void(const std::string&)> told = {});
    // What the last grant said; none before one.
    const std::optional<std::string>& accessibilityGrantMessage() const { return accessibilityGrantMessage_; }
    // The id a menu read passes for the app: its bundle identifier, else its name, else "pid" + pid.
    static std::string appID(const RunningApplication& app);

    // The single entry for a new query text: resets the selection and pending work, searches the
    // scope and asks the assistant when the query deserves it.
    void setQuery(std::string text);
    Q_INVOKABLE void setSearchText(const QString& text);
    Q_INVOKABLE void moveSelection(qint64 step);
    // Ranks the local hits again with the current usage counts, keeping the assistant's part.
    Q_INVOKABLE void refreshUsageRanking();
    Q_INVOKABLE void clearUsageHistory();

    Q_INVOKABLE void toggleScope();
    void selectScope(Scope scope);
    // Space in an empty field: into Files, remembering the scope to return to. True when it acted.
    Q_INVOKABLE bool enterFilesShortcut();
    // Backspace in an empty field: back from the Files shortcut. True when it acted.
    Q_INVOKABLE bool leaveFilesShortcut();

    // Runs one row: a row that still needs a value is completed into the query, a clipboard row
    // is pasted, anything else is counted, dismisses the panel and is handed on. `alternate`
    // opens a file row instead of revealing it.
    void run(ResultRow row, bool alternate);
    // A run that went ahead failed later: the launcher comes back showing `message` until the
    // query changes.
    void reportRunFailure(std::string message);
    // Runs the selected row; nothing happens while no row is selected.
    Q_INVOKABLE void runSelected(bool alternate);
    // Copies the selected clipboard row; true when a copy started.
    Q_INVOKABLE bool copySelectedClipboardItem();

    // Files scope: the folder picker (replacing one stored folder when a path is given), storing
    // chosen folders (throws when they cannot be stored), removing one, and copying the selected
    // file row or its path; true when it copied.
    void chooseFileFolders(std::optional<std::string> replacing = std::nullopt);
    Q_INVOKABLE void chooseSearchFolders() { chooseFileFolders(); }
    void acceptFileFolders(const std::vector<Url>& urls, const std::optional<std::string>& replacing);
    void removeFileFolder(const std::string& path);
    void fileFoldersChanged();
    // Brings the file index and the assistant's file ranking up to date with the preferences.
    void prepareFiles();
    Q_INVOKABLE bool copySelectedFile(bool pathOnly);
    // The file or folder of the selected row, whatever the scope.
    std::optional<Url> previewFileURL() const;
    const FilesScope& files() const { return *files_; }

signals:
    void queryChanged();
    void rowsChanged();
    void selectionChanged();
    void localTimeChanged();
    void ovixChanged();
    void commandCountChanged();
    void focusTokenChanged();
    void scopeChanged();
    void fileShortcutPreviousScopeChanged();
    void menuAppNameChanged();
    void menuStateChanged();
    void menuAppChanged();  // the icon or its colour
    void filesAppColorChanged();
    void clipboardActionErrorChanged();
    void runErrorChanged();
    void copiedFileIDChanged();
    void copiedFilePathChanged();
    void fileFolderFailuresChanged();
    void fileSelectionErrorChanged();
    void accessibilityGrantMessageChanged();
    void isChoosingFileFoldersChanged();
    void isIndexingFilesChanged();
    void selectionCanRunChanged();

private:
    friend class FilesScope;
    friend class AssistantRequests;
    friend class ClipboardRow;
    friend class ScopeSwitching;
    using PartialHandler = AssistantRequests::PartialHandler;
    using RankCallback = AssistantRequests::RankCallback;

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
    void setClipboardRow(std::optional<ResultRow> row);
    void setOvix(OvixState state);
    void setSelection(qint64 selection) { assign(selection_, selection, &SearchModel::selectionChanged); }

    const Source& source() const;
    OvixQuestions::Scope requestScope() const;
    // The ranking counts matched to the current scope's index, matched again only when the index
    // or the counts changed: at 100,000 commands that takes longer than the search itself.
    const CommandIndex::Usage& rankingUsage() const;
    void installCommands(std::int64_t generation, std::shared_ptr<const CommandIndex> index);
    void finishReload();
    void warmUp(std::shared_ptr<const SemanticRanker> ranker);
    void useMenus(std::vector<Command> commands);
    void finishMenuRead(std::vector<Command> commands);

    std::vector<ResultRow> merged(const std::optional<SemanticResult>& answer, bool isStale) const;
    void apply(const SemanticResult& result, bool complete);
    void keepingSelection(const std::function<void()>& change);
    void showFilesUnavailable();

    void askOvix(const std::string& text, RankCallback rank, const std::string& offReason, Seconds debounce,
                 bool keepsRowsOnFailure) {
        requests_->ask(text, std::move(rank), offReason, debounce, keepsRowsOnFailure);
    }
    void cancelSemanticTask() { requests_->cancel(); }
    void cancelCopyFeedback();
    static UsageSignals::Feature feature(Scope scope);

    QString qmlQuery() const { return QString::fromStdString(query_); }
    double qmlLocalTime() const { return std::chrono::duration<double>(localTime_).count(); }
    QString qmlOvixKind() const;
    QString qmlOvixText() const { return QString::fromStdString(ovix_.text()); }
    QString qmlScope() const;
    QString qmlFileShortcutPreviousScope() const;
    QString qmlMenuAppName() const { return QString::fromStdString(menuAppName_); }
    QString qmlMenuState() const;
    QString qmlClipboardActionError() const;
    QString qmlCopiedFileID() const;
    QVariantMap qmlFileFolderFailures() const;
    QString qmlFileSelectionError() const;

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
    qint64 commandCount_ = 0;
    qint64 focusToken_ = 0;
    Scope scope_ = Scope::menus;
    std::optional<RunningApplication> menuApp_;
    std::string menuAppName_;
    MenuState menuState_ = MenuState::unavailable();
    std::optional<QIcon> menuAppIcon_;
    std::optional<QColor> menuAppColor_;
    std::optional<QColor> filesAppColor_;
    Source mac_;
    Source menus_;
    struct UsageMatch {
        std::shared_ptr<const CommandIndex> index;
        const UsageCounts* counts = nullptr;
        std::uint64_t revision = 0;
        CommandIndex::Usage usage;
    };
    mutable UsageMatch usageMatch_;
    std::map<std::string, std::string> fileFolderFailures_;
    std::optional<std::string> fileSelectionError_;
    std::optional<std::string> accessibilityGrantMessage_;
    bool isChoosingFileFolders_ = false;
    bool isIndexingFiles_ = false;
    TaskHandle iconTask_;
    std::int64_t commandIndexRevision_ = 0;
    std::vector<LocalHit> local_;
    ParsedQuery parsed_;
    AnswerCache answers_;
    std::shared_ptr<const AssistantClient> backend_;
    // After the services it reads through.
    MenuLoader menuLoader_;
    bool userMovedSelection_ = false;
    std::unique_ptr<AssistantRequests> requests_;
    std::unique_ptr<ClipboardRow> clipboard_;
    std::unique_ptr<ScopeSwitching> scopes_;
    std::unique_ptr<FilesScope> files_;
};

} // namespace kivo
