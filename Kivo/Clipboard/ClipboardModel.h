#pragma once
// The controller behind the clipboard history: opens the store and the monitor, searches the
// history for the panel, keeps focus and selection, edits entries and pastes or copies them. It
// lives on the main thread and never waits for the store: every store call runs on the store's
// own worker thread and comes back as a queued call, which generation counters drop when a newer
// search, opening or settings change has overtaken it.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardHistoryStore.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoClipboard/ClipboardFilter.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Kivo/Clipboard/ClipboardExport.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "Kivo/Keys/KeyEvent.h"
#include "Platform/Bytes.h"
#include "Platform/Clock.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"
#include "Platform/Uuid.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;

namespace kivo {

class ClipboardModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString query READ qmlQuery WRITE setQmlQuery NOTIFY queryChanged)
    Q_PROPERTY(int filter READ qmlFilter WRITE setQmlFilter NOTIFY filterChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(qint64 totalCount READ totalCount NOTIFY totalCountChanged)
    Q_PROPERTY(qint64 storedBytes READ storedBytes NOTIFY storedBytesChanged)
    Q_PROPERTY(QString status READ qmlStatus NOTIFY statusChanged)
    Q_PROPERTY(QString startError READ qmlStartError NOTIFY startErrorChanged)
    Q_PROPERTY(int focusToken READ focusToken NOTIFY focusTokenChanged)
    Q_PROPERTY(int pinRevision READ pinRevision NOTIFY pinRevisionChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY isRenamingChanged)
    Q_PROPERTY(QString renameTitle READ qmlRenameTitle WRITE setQmlRenameTitle NOTIFY renameTitleChanged)
    Q_PROPERTY(bool pastes READ pastes NOTIFY modeChanged)
    // Previews of the focus and the selection.
    Q_PROPERTY(QString previewText READ qmlPreviewText NOTIFY previewTextChanged)
    Q_PROPERTY(bool hasPreviewImage READ hasPreviewImage NOTIFY previewImageChanged)
    // Where QML finds the pictures: the preview, and a thumbnail by entry id (thumbnailSource).
    Q_PROPERTY(QString previewImageSource READ previewImageSource NOTIFY previewImageChanged)
    Q_PROPERTY(QStringList previewFileURLs READ qmlPreviewFileURLs NOTIFY previewFileURLsChanged)
    Q_PROPERTY(QString cleanPreview READ qmlCleanPreview NOTIFY cleanPreviewChanged)
    Q_PROPERTY(bool isQuickLookOpen READ isQuickLookOpen NOTIFY isQuickLookOpenChanged)
    Q_PROPERTY(int thumbnailRevision READ thumbnailRevision NOTIFY thumbnailsChanged)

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
    std::vector<Uuid> selectedIDs() const;
    std::optional<ClipboardEntry> focusedEntry() const;

    // Editing.
    void pinSelection();
    void beginRename();
    void commitRename();
    // Ends renaming and keeps the old title.
    void cancelRename();
    void deleteSelection();
    void clearHistory(bool includingPinned);

    // Actions.
    std::vector<ClipboardAction> actions(const Uuid& id) const;
    void run(ClipboardAction action);
    static bool isMedia(const ClipboardEntry& entry);
    bool leavesOutImages() const;

    // Using entries.
    void use(bool paste, TextStyle style);
    // The launcher's row: the entry it offers for a query (never a token), and pasting or copying it.
    void launcherMatch(const std::string& query, std::function<void(std::optional<ClipboardEntry>)> reply);
    void use(const Uuid& id, bool paste, std::optional<RunningApplication> into, Reply reply);

    // State read by views, the shell and the settings window.
    const std::vector<ClipboardEntry>& entries() const { return entries_; }
    const std::vector<Uuid>& selection() const { return selection_; }
    const std::optional<Uuid>& focusedID() const { return focusedID_; }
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
    bool isQuickLookOpen() const { return isQuickLookOpen_; }
    bool isRenaming() const { return isRenaming_; }
    const std::string& renameTitle() const { return renameTitle_; }
    void setRenameTitle(std::string title);
    const std::optional<std::string>& status() const { return status_; }
    // Why the store did not open; kept after openings clear the status, none once it opened.
    const std::optional<std::string>& startError() const { return startError_; }
    const std::optional<RunningApplication>& target() const { return target_; }
    bool isOpen() const { return isOpen_; }
    std::size_t limit() const { return limit_; }

    // Previews and Quick Look.
    void loadPreview();
    bool canQuickLook() const;
    Q_INVOKABLE void toggleQuickLook();
    void quickLookDidClose();
    void showCleanPreview();
    Q_INVOKABLE void dismissCleanPreview();
    const std::optional<std::string>& previewText() const { return previewText_; }
    const QImage& previewImage() const { return previewImage_; }
    bool hasPreviewImage() const { return !previewImage_.isNull(); }
    const std::vector<Url>& previewFileURLs() const { return previewFileURLs_; }
    const std::map<Uuid, QImage>& thumbnails() const { return thumbnails_; }
    // An entry's decoded thumbnail, when one is loaded.
    std::optional<QImage> thumbnail(const Uuid& id) const;
    bool hasThumbnail(const Uuid& id) const { return thumbnails_.contains(id); }
    int thumbnailRevision() const { return thumbnailRevision_; }
    // Served by ClipboardImageProvider under this name; empty when there is no picture.
    static constexpr const char* imageProviderName = "kivoclipboard";
    QString previewImageSource() const;
    Q_INVOKABLE QString thumbnailSource(const QString& id) const;
    const std::optional<std::filesystem::path>& quickLookDirectory() const { return quickLookDirectory_; }
    const std::optional<std::filesystem::path>& dragDirectory() const { return dragDirectory_; }

    // Drag and export. The drag data is none when nothing may be dragged (the status says why).
    std::unique_ptr<QMimeData> dragData(const Uuid& id);
    Q_INVOKABLE void startDrag(const QString& id);
    Q_INVOKABLE void exportSelection();

    // The keyboard.
    bool handleKey(const KeyEvent& event);
    Q_INVOKABLE void primary();
    Q_INVOKABLE void useRow(int index);
    bool canPreviewWithSpace() const { return query_.empty() || isNavigating_ || isQuickLookOpen_; }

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

    QString qmlQuery() const { return QString::fromStdString(query_); }
    void setQmlQuery(const QString& query) { setQuery(query.toStdString()); }
    int qmlFilter() const { return static_cast<int>(filter_); }
    void setQmlFilter(int filter);
    QString qmlStatus() const { return status_ ? QString::fromStdString(*status_) : QString(); }
    QString qmlStartError() const { return startError_ ? QString::fromStdString(*startError_) : QString(); }
    QString qmlRenameTitle() const { return QString::fromStdString(renameTitle_); }
    void setQmlRenameTitle(const QString& title) { setRenameTitle(title.toStdString()); }
    QString qmlPreviewText() const { return previewText_ ? QString::fromStdString(*previewText_) : QString(); }
    QStringList qmlPreviewFileURLs() const;
    QString qmlCleanPreview() const { return cleanPreview_ ? QString::fromStdString(*cleanPreview_) : QString(); }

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
    void previewTextChanged();
    void previewImageChanged();
    void previewFileURLsChanged();
    void thumbnailsChanged();
    void startErrorChanged();

private:
    using Store = std::shared_ptr<ClipboardHistoryStore>;
    using Done = std::function<void(std::exception_ptr)>;
    // A store edit or action: ends by calling `done` once, with the error when it failed.
    using Body = std::function<void(const Store&, Done)>;

    // Runs `work` on the store thread and `then` back on the main thread, unless this model is gone
    // or `token` was cancelled by then. The outcome is the value or the error `work` threw.
    template <typename T>
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
    };
    template <typename T>
    TaskHandle onStore(std::function<T(ClipboardHistoryStore&, std::stop_token)> work,
                       std::function<void(Outcome<T>)> then);

    void perform(Body body);
    // Prunes the store by the settings' limits as they are now.
    void prune(std::function<void(Outcome<bool>)> then);
    void updateUsage(std::function<void()> done = {});
    void historyChanged();
    void settingsChanged();
    void applySearch(std::uint64_t generation, Outcome<std::vector<ClipboardEntry>> outcome);
    void composed(TextStyle style, std::vector<Uuid> ids,
                  std::function<void(Outcome<ClipboardPayload>)> then);
    void showCopied(std::vector<Uuid> ids);
    void rename(const Uuid& id, std::string title);
    void focus(std::optional<Uuid> id);
    void setStatus(std::optional<std::string> status);
    static std::optional<std::string> messageOf(std::exception_ptr error);
    static bool isCancellation(std::exception_ptr error);
    void setCleanPreview(std::optional<std::string> text);
    void setPreviewImage(QImage image);

    // The preview load's steps; each checks that its load is still the latest.
    bool previewIsCurrent(std::uint64_t generation, const std::optional<Uuid>& focus) const;
    void previewFailed(std::uint64_t generation, std::exception_ptr error);
    void loadThumbnails(std::uint64_t generation, std::vector<Uuid> ids, std::function<void()> then);
    void loadFocusedPreview(std::uint64_t generation, Uuid focus, std::vector<Uuid> selected);
    void showQuickLook();
    void closeQuickLook();
    // The temporary file Quick Look shows for an image entry; none when it could not be written.
    void quickLookImage(const ClipboardEntry& entry, std::optional<ClipboardPayload> payload,
                        std::function<void(std::optional<Url>)> reply);
    void removeQuickLookFiles();
    void removeDragFiles();
    void dropThumbnails();

    // The text-recognition pass.
    void readImages();
    void readNextImage(std::uint64_t pass);
    void finishReading(std::uint64_t pass);

    // Waits at most the drag timeout for `work` on the store thread, on the main thread.
    template <typename T>
    std::optional<T> loadForDrop(std::function<T(ClipboardHistoryStore&)> work);

    template <typename T, typename Signal>
    void assign(T& field, T value, Signal changed) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*changed)();
    }

    Services services_;
    std::vector<ClipboardEntry> entries_;
    std::vector<Uuid> selection_;
    std::optional<Uuid> focusedID_;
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
    bool isQuickLookOpen_ = false;
    bool isRenaming_ = false;
    std::string renameTitle_;
    std::optional<Uuid> renameID_;
    std::optional<std::string> status_;
    std::optional<std::string> startError_;
    std::string query_;
    ClipboardFilter filter_ = ClipboardFilter::all;
    Store store_;
    bool isStarting_ = false;
    std::unique_ptr<ClipboardModelMonitor> monitor_;
    std::optional<RunningApplication> target_;
    bool isOpen_ = false;
    std::size_t limit_ = pageSize;
    TaskHandle searchTask_;
    Scheduler::Token copiedTimer_;
    bool isNavigating_ = false;
    std::optional<Uuid> rangeAnchor_;
    std::vector<Uuid> selectionBeforeRange_;
    std::uint64_t searchRevision_ = 0;
    std::uint64_t settingsRevision_ = 0;
    std::optional<Uuid> pinChangePending_;
    // Previews.
    std::optional<std::string> previewText_;
    QImage previewImage_;
    int previewImageSerial_ = 0;
    std::vector<Url> previewFileURLs_;
    std::map<Uuid, QImage> thumbnails_;
    int thumbnailRevision_ = 0;
    std::map<Uuid, Url> quickLookFiles_;
    std::optional<std::filesystem::path> quickLookDirectory_;
    // Images dragged into file managers, kept until the history opens again: a drop may still
    // be copying them after the history closed.
    std::optional<std::filesystem::path> dragDirectory_;
    std::uint64_t previewGeneration_ = 0;
    TaskHandle previewTask_;
    std::uint64_t quickLookGeneration_ = 0;
    TaskHandle quickLookTask_;
    // The text-recognition pass: running while `reading_`; a stop ends the pass by its number.
    bool reading_ = false;
    std::uint64_t readingPass_ = 0;
    TaskHandle readerTask_;
    // Checked by every queued call: once the model is gone, late results find nobody.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <typename T>
TaskHandle ClipboardModel::onStore(std::function<T(ClipboardHistoryStore&, std::stop_token)> work,
                                   std::function<void(Outcome<T>)> then) {
    std::weak_ptr<bool> alive = alive_;
    Store store = store_;
    MainQueue& main = services_.main;
    return services_.storeThread.run(
        TaskPriority::utility, [alive, store, &main, work = std::move(work), then = std::move(then)](std::stop_token stop) {
            auto outcome = std::make_shared<Outcome<T>>();
            try {
                outcome->value.emplace(work(*store, stop));
            } catch (...) {
                outcome->error = std::current_exception();
            }
            main.post([alive, stop, outcome, then] {
                // A cancelled call's outcome is never applied, whatever it was.
                if (alive.expired() || stop.stop_requested()) return;
                then(std::move(*outcome));
            });
        });
}

} // namespace kivo
