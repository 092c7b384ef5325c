#pragma once
// The controller behind the clipboard history: opens the store and the monitor, searches the
// history for the panel, keeps focus and selection, edits entries and pastes or copies them. It
// lives on the main thread and never waits for the store: every store call runs on the store's
// own worker thread and comes back as a queued call, which generation counters drop when a newer
// search, opening or settings change has overtaken it. The preview, Quick Look, drags and
// exports, the text-recognition pass, the keys and renaming are parts of their own, which reach the
// history only through ClipboardModelHost; the selection is one too, seeing only the list.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardHistoryStore.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelKeys.h"
#include "Kivo/Clipboard/ClipboardModelPreview.h"
#include "Kivo/Clipboard/ClipboardModelQuickLook.h"
#include "Kivo/Clipboard/ClipboardModelReading.h"
#include "Kivo/Clipboard/ClipboardModelRename.h"
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Kivo/Clipboard/ClipboardModelTransfer.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Kivo/Clipboard/ClipboardExport.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "Kivo/Keys/KeyEvent.h"
#include "Platform/Clock.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"
#include "Platform/Uuid.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace kivo {

class ClipboardModel final : public QObject, private ClipboardModelHost {
    Q_OBJECT
    // The only state the views read straight from the history; everything else goes through the
    // presenter.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY isRenamingChanged)

public:
    enum class Mode { browse, paste };
    using TextStyle = ClipboardTextStyle;
    using Reply = std::function<void(std::optional<std::string>)>;

    static constexpr std::size_t pageSize = 100;
    static constexpr double copiedMarkSeconds = 1.5;

    struct Services {
        ClipboardModelSettings& settings;
        // The store's own worker thread: every store call runs there, in order.
        Executor& storeThread;
        // Combining entries runs here at user-initiated priority.
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        Clock& clock;
        // Opens the history file; runs on the store thread. Throws as the store does.
        std::function<std::shared_ptr<ClipboardHistoryStore>(const std::filesystem::path&)> openStore;
        // The file used when start() is given none; throws ClipboardError(storage) when there is none.
        std::function<std::filesystem::path()> defaultFile;
        // The monitor recording into the opened store; none when the app cannot watch the clipboard.
        std::function<std::unique_ptr<ClipboardModelMonitor>(std::shared_ptr<ClipboardHistoryStore>)> makeMonitor;
        // The general clipboard's change count, to re-base the monitor on.
        std::function<std::int64_t()> changeCount;
        // Writes a payload with our marker to the clipboard; false when it could not.
        std::function<bool(const ClipboardPayload&)> copy;
        std::function<bool(const std::string& path)> fileExists;
        // Reads the text shown in one entry's pictures; blocking, run at background priority.
        // None: images are never read.
        std::function<std::string(const std::vector<Bytes>& images, std::stop_token)> recognizeText = {};
        // The owner-only place for Quick Look's temporary folders.
        std::function<std::filesystem::path()> temporaryRoot = [] { return ClipboardQuickLook::temporaryRoot(); };
        // Asks where exported images go; answers none when the user cancelled.
        std::function<void(ClipboardExport::Target, std::function<void(std::optional<std::filesystem::path>)>)>
            chooseExportLocation = [](ClipboardExport::Target, std::function<void(std::optional<std::filesystem::path>)> reply) {
                reply(std::nullopt);
            };
        // Runs a drag out of the history; empty: a QDrag that copies.
        std::function<void(std::unique_ptr<QMimeData>)> performDrag = {};
        // How long a drop may wait for the store before it gets nothing.
        std::chrono::milliseconds dragReadTimeout{2000};
    };

    explicit ClipboardModel(Services services, QObject* parent = nullptr);
    ~ClipboardModel() override;

    // Lifecycle. `done` runs once the store is open and the first figures are read, or at once
    // when opening failed or a store is already there.
    void start(std::optional<std::filesystem::path> file, bool monitorsClipboard, std::function<void()> done = {});
    void open(Mode mode, std::optional<RunningApplication> target);
    void close();
    void stop();

    // Search.
    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    ClipboardFilter filter() const { return filter_; }
    void setFilter(ClipboardFilter filter);
    void refresh();
    void cycleFilter(int step);
    // The list reached its last row: one more page when the last search filled the limit.
    void loadMore();

    // Selection.
    void select(const Uuid& id, bool extending, bool range);
    void move(int step, bool extending);
    void selectAll();
    void clearSelection();
    std::vector<Uuid> selectedIDs() const override { return selecting_.selectedIDs(); }
    std::optional<ClipboardEntry> focusedEntry() const override { return selecting_.focusedEntry(); }

    // Editing.
    void pinSelection();
    void beginRename() { renaming_.begin(); }
    void commitRename() { renaming_.commit(); }
    // Ends renaming and keeps the old title.
    void cancelRename() { renaming_.cancel(); }
    void deleteSelection();
    void clearHistory(bool includingPinned);

    // Actions.
    std::vector<ClipboardAction> actions(const Uuid& id) const;
    void run(ClipboardAction action);
    bool leavesOutImages() const;

    // Using entries.
    void use(bool paste, TextStyle style);
    // The launcher's row: the entry it offers for a query (never a token), and pasting or copying it.
    void launcherMatch(const std::string& query, std::function<void(std::optional<ClipboardEntry>)> reply);
    void use(const Uuid& id, bool paste, std::optional<RunningApplication> into, Reply reply);

    // State read by views, the shell and the settings window.
    const std::vector<ClipboardEntry>& entries() const override { return entries_; }
    const std::vector<Uuid>& selection() const override { return selecting_.ids(); }
    const std::optional<Uuid>& focusedID() const override { return selecting_.focusedID(); }
    int pinRevision() const { return pinRevision_; }
    Mode mode() const { return mode_; }
    bool pastes() const { return mode_ == Mode::paste; }
    int focusToken() const { return focusToken_; }
    bool isReady() const { return isReady_; }
    bool isBusy() const { return isBusy_; }
    bool isSearching() const { return isSearching_; }
    qint64 totalCount() const { return totalCount_; }
    qint64 storedBytes() const { return storedBytes_; }
    const std::optional<std::string>& cleanPreview() const { return cleanPreview_; }
    const std::vector<Uuid>& copiedIDs() const { return copiedIDs_; }
    bool isRenaming() const { return renaming_.isRenaming(); }
    const std::string& renameTitle() const { return renaming_.title(); }
    void setRenameTitle(std::string title) { renaming_.setTitle(std::move(title)); }
    const std::optional<std::string>& status() const { return status_; }
    // Why the store did not open; kept after openings clear the status, none once it opened.
    const std::optional<std::string>& startError() const { return startError_; }
    const std::optional<RunningApplication>& target() const { return target_; }
    bool isOpen() const override { return isOpen_; }
    std::size_t limit() const { return limit_; }

    // The parts that work on their own.
    ClipboardModelQuickLook& quickLook() { return quickLook_; }
    const ClipboardModelQuickLook& quickLook() const { return quickLook_; }
    ClipboardModelTransfer& transfer() { return transfer_; }
    // The preview window closed by itself.
    void quickLookDidClose() { quickLook_.didClose(); }

    ClipboardModelPreview& preview() { return preview_; }
    const ClipboardModelPreview& preview() const { return preview_; }
    bool hasThumbnail(const Uuid& id) const { return preview_.hasThumbnail(id); }

    // The clean-text preview of the selection, shown instead of the entry until dismissed.
    void showCleanPreview();
    void dismissCleanPreview();

    // The keyboard.
    bool handleKey(const KeyEvent& event) { return keys_.handle(event); }
    void primary();
    void useRow(int index);
    bool canPreviewWithSpace() const { return query_.empty() || selecting_.isNavigating() || quickLook_.isOpen(); }

    // Callbacks the shell fills in. onPaste answers none on success, else the message to show.
    std::function<void(const ClipboardPayload&, const std::optional<RunningApplication>&, Reply)> onPaste =
        [](const ClipboardPayload&, const std::optional<RunningApplication>&, Reply reply) {
            reply(std::string("Paste is unavailable."));
        };
    std::function<void()> onSettings = [] {};
    std::function<void(bool paste)> onInteraction = [](bool) {};
    std::function<void()> onSearch = [] {};
    std::function<void(bool)> onPresentationProtection = [](bool) {};
    std::function<void(const std::vector<Url>&)> onQuickLook = [](const std::vector<Url>&) {};
    std::function<void()> onCloseQuickLook = [] {};

signals:
    void queryChanged();
    void filterChanged();
    void entriesChanged();
    void selectionChanged();
    void focusedIDChanged();
    void pinRevisionChanged();
    void modeChanged();
    void focusTokenChanged();
    void isReadyChanged();
    void isBusyChanged();
    void isSearchingChanged();
    void totalCountChanged();
    void storedBytesChanged();
    void cleanPreviewChanged();
    void copiedIDsChanged();
    void isQuickLookOpenChanged();
    void isRenamingChanged();
    void renameTitleChanged();
    void statusChanged();
    void startErrorChanged();

private:
    using Store = ClipboardModelStore::Store;
    template <typename T>
    using Outcome = ClipboardModelStore::Outcome<T>;

    template <typename T>
    TaskHandle onStore(std::function<T(ClipboardHistoryStore&, std::stop_token)> work,
                       std::function<void(Outcome<T>)> then) {
        return calls_.run<T>(std::move(work), std::move(then));
    }
    static std::optional<std::string> messageOf(std::exception_ptr error) { return ClipboardModelStore::messageOf(error); }
    static bool isCancellation(std::exception_ptr error) { return ClipboardModelStore::isCancellation(error); }

    void perform(Edit edit) override;
    // Prunes the store by the settings' limits as they are now.
    void prune(std::function<void(Outcome<bool>)> then);
    void updateUsage(std::function<void()> done = {});
    void historyChanged();
    void settingsChanged();
    void applySearch(std::uint64_t generation, Outcome<std::vector<ClipboardEntry>> outcome);
    void composed(TextStyle style, std::vector<Uuid> ids,
                  std::function<void(Outcome<ClipboardPayload>)> then);
    void showCopied(std::vector<Uuid> ids);
    void setStatus(std::optional<std::string> status) override;
    void setCleanPreview(std::optional<std::string> text);

    template <typename T, typename Signal>
    void assign(T& field, T value, Signal changed) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }

    Services services_;
    std::vector<ClipboardEntry> entries_;
    int pinRevision_ = 0;
    Mode mode_ = Mode::browse;
    int focusToken_ = 0;
    bool isReady_ = false;
    bool isBusy_ = false;
    bool isSearching_ = false;
    qint64 totalCount_ = 0;
    qint64 storedBytes_ = 0;
    std::optional<std::string> cleanPreview_;
    std::vector<Uuid> copiedIDs_;
    std::optional<std::string> status_;
    std::optional<std::string> startError_;
    std::string query_;
    ClipboardFilter filter_ = ClipboardFilter::all;
    bool isStarting_ = false;
    std::unique_ptr<ClipboardModelMonitor> monitor_;
    std::optional<RunningApplication> target_;
    bool isOpen_ = false;
    std::size_t limit_ = pageSize;
    TaskHandle searchTask_;
    Scheduler::Token copiedTimer_;
    std::uint64_t searchRevision_ = 0;
    std::uint64_t settingsRevision_ = 0;
    std::optional<Uuid> pinChangePending_;
    // Before the parts, which read it through the host.
    ClipboardModelSelection selecting_;
    // Before the parts, which run their store calls through it.
    ClipboardModelStore calls_;
    ClipboardModelReading reading_;
    ClipboardModelQuickLook quickLook_;
    ClipboardModelTransfer transfer_;
    ClipboardModelPreview preview_;
    ClipboardModelKeys keys_;
    ClipboardModelRename renaming_;
};

} // namespace kivo
