#pragma once
// The controller behind the clipboard history: opens the store and the monitor, keeps them in step
// with the settings, and opens and closes the history for the panel. It lives on the main thread
// and never waits for the store: every store call runs on the store's own worker thread and comes
// back as a queued call, which generation counters drop when a newer search, opening or settings
// change has overtaken it. The work on the history is done by parts of their own, reached through
// the accessors below: the list and its search, the figures, the selection and the moves through
// it, edits, renaming, using entries, the actions, the preview, Quick Look, drags and exports, the
// text-recognition pass and the keys. They reach the history only through ClipboardModelHost.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardHistoryStore.h"
#include "Kivo/Clipboard/ClipboardModelActions.h"
#include "Kivo/Clipboard/ClipboardModelEditing.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelKeys.h"
#include "Kivo/Clipboard/ClipboardModelList.h"
#include "Kivo/Clipboard/ClipboardModelMoves.h"
#include "Kivo/Clipboard/ClipboardModelPreview.h"
#include "Kivo/Clipboard/ClipboardModelQuickLook.h"
#include "Kivo/Clipboard/ClipboardModelReading.h"
#include "Kivo/Clipboard/ClipboardModelRecording.h"
#include "Kivo/Clipboard/ClipboardModelRename.h"
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Kivo/Clipboard/ClipboardModelTransfer.h"
#include "Kivo/Clipboard/ClipboardModelUsage.h"
#include "Kivo/Clipboard/ClipboardModelUse.h"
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

#include "Platform/Logger.h"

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

public:
    enum class Mode { browse, paste };
    using TextStyle = ClipboardTextStyle;
    using Reply = ClipboardModelUse::Reply;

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
        // Why the history did not open, and rows of it that could not be read.
        Logger log = {};
    };

    explicit ClipboardModel(Services services, QObject* parent = nullptr);
    ~ClipboardModel() override;

    // Lifecycle: the store is opened by recording().start(); the history is opened on screen for
    // each showing of the panel, and stopped when the app quits.
    void open(Mode mode, std::optional<RunningApplication> target);
    void close();
    void stop();

    // How the history was opened, and where it stands.
    Mode mode() const { return mode_; }
    bool isOpen() const override { return isOpen_; }
    // Grows with every opening, so the view focuses its field again.
    int focusToken() const { return focusToken_; }
    // An edit is running; others are dropped until it ends.
    bool isBusy() const { return isBusy_; }
    const std::optional<std::string>& status() const { return status_; }

    // The parts.
    ClipboardModelRecording& recording() { return recording_; }
    const ClipboardModelRecording& recording() const { return recording_; }
    ClipboardModelList& list() { return list_; }
    const ClipboardModelList& list() const { return list_; }
    const ClipboardModelUsage& usage() const { return usage_; }
    const ClipboardModelSelection& selecting() const override { return selecting_; }
    ClipboardModelMoves& moves() { return moves_; }
    ClipboardModelEditing& editing() { return editing_; }
    ClipboardModelRename& renaming() { return renaming_; }
    const ClipboardModelRename& renaming() const { return renaming_; }
    ClipboardModelUse& uses() { return uses_; }
    const ClipboardModelUse& uses() const { return uses_; }
    ClipboardModelActions& actions() { return actions_; }
    const ClipboardModelActions& actions() const { return actions_; }
    ClipboardModelPreview& preview() { return preview_; }
    const ClipboardModelPreview& preview() const { return preview_; }
    ClipboardModelQuickLook& quickLook() { return quickLook_; }
    const ClipboardModelQuickLook& quickLook() const { return quickLook_; }
    ClipboardModelTransfer& transfer() { return transfer_; }
    ClipboardModelKeys& keys() { return keys_; }

    // Filled by the shell: Ctrl+, asks for the settings.
    std::function<void()> onSettings = [] {};

signals:
    void modeChanged();
    void focusTokenChanged();
    void isBusyChanged();
    void statusChanged();

private:
    const std::vector<ClipboardEntry>& entries() const override { return list_.entries(); }
    void perform(Edit edit) override;
    void setStatus(std::optional<std::string> status) override;

    Services services_;
    Mode mode_ = Mode::browse;
    std::optional<RunningApplication> target_;
    bool isOpen_ = false;
    int focusToken_ = 0;
    bool isBusy_ = false;
    std::optional<std::string> status_;
    // Before the parts, which run their store calls through it.
    ClipboardModelStore calls_;
    ClipboardModelList list_;
    ClipboardModelUsage usage_;
    ClipboardModelRecording recording_;
    // Before the parts, which read it through the host.
    ClipboardModelSelection selecting_;
    ClipboardModelReading reading_;
    ClipboardModelQuickLook quickLook_;
    ClipboardModelTransfer transfer_;
    ClipboardModelPreview preview_;
    ClipboardModelRename renaming_;
    ClipboardModelEditing editing_;
    ClipboardModelUse uses_;
    ClipboardModelMoves moves_;
    ClipboardModelActions actions_;
    ClipboardModelKeys keys_;
};

} // namespace kivo
