#pragma once
// Opening the history's store and keeping it recording: the store opened on its own thread and
// pruned by the settings' limits, the monitor that records new copies into it, and the prune and
// monitor re-base after every change of the settings.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Platform/Clock.h"
#include "Platform/Logger.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class ClipboardModelRecording final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        ClipboardModelSettings& settings;
        // The store's own worker thread, where the store is opened.
        Executor& storeThread;
        MainQueue& main;
        Clock& clock;
        std::function<std::shared_ptr<ClipboardHistoryStore>(const std::filesystem::path&)> openStore;
        std::function<std::filesystem::path()> defaultFile;
        std::function<std::unique_ptr<ClipboardModelMonitor>(std::shared_ptr<ClipboardHistoryStore>)> makeMonitor;
        std::function<std::int64_t()> changeCount;
        // The store is open and pruned: the history reads its list and figures, then calls `done`.
        std::function<void(std::function<void()> done)> opened;
        // A copy was recorded.
        std::function<void()> recorded;
        // The settings changed and the store was pruned by them.
        std::function<void()> pruned;
        // Why the history did not open, and rows of it that could not be read.
        Logger log = {};
    };

    explicit ClipboardModelRecording(Services services) : services_(std::move(services)) {}
    ~ClipboardModelRecording() override;

    // Opens `file`, or the default file, and with `monitorsClipboard` starts recording. `done`
    // runs once the store is open and the first figures are read, or at once when opening failed
    // or a store is already there. A copy made after this call is recorded, even one made before the
    // store finished opening. A store that can only be read is shown, and nothing is recorded until
    // it can be written again: the next copy then is, without a restart. A
    // damaged file is kept aside and a new one started; a newer version's file is left to it and
    // this version uses its own beside it (notice() says where).
    void start(std::optional<std::filesystem::path> file, bool monitorsClipboard, std::function<void()> done = {});
    // Stops recording; the store stays open.
    void stopMonitor();
    // Takes what is on the clipboard now as already seen, so it is never recorded.
    void rebase();

    bool isReady() const { return isReady_; }
    // Why the store did not open; kept after openings clear the status, none once it opened.
    const std::optional<std::string>& startError() const { return startError_; }
    // Why nothing is recorded although the store is open (it can only be read); none otherwise.
    const std::optional<std::string>& recordingOff() const { return recordingOff_; }
    // Looks again whether a store that could only be read can be written now, as when the history
    // is shown; recordingOff() then clears.
    void recheckWritable();
    // What the monitor last said of a copy, such as why it was not recorded: copies are made while
    // the history is hidden, so the opening that clears the status shows this again. None once a
    // copy is saved.
    const std::optional<std::string>& captureStatus() const { return captureStatus_; }

    // What the user is told once about the history file: where the old history is, when the file
    // could not be used and a new one was started. Kept until the history was shown with it.
    const std::optional<std::string>& notice() const { return notice_; }
    void noticeShown();

    static std::string recordingOffMessage(const std::string& reason);

signals:
    void isReadyChanged();
    void startErrorChanged();
    void noticeChanged();
    void recordingOffChanged();

private:
    void failed(std::optional<std::string> message);
    void opened(ClipboardModelStore::Store store, std::optional<std::string> readOnly, bool monitorsClipboard,
                std::function<void()> done);
    void recordingBack();
    void startMonitor(bool monitorsClipboard);
    void settingsChanged();
    void prune(std::function<void(ClipboardModelStore::Outcome<bool>)> then);

    Services services_;
    bool isStarting_ = false;
    bool isReady_ = false;
    std::optional<std::string> startError_;
    std::optional<std::string> recordingOff_;
    std::optional<std::string> notice_;
    std::optional<std::string> captureStatus_;
    // The clipboard's change count when start() was called: what changes after it is new.
    std::int64_t startCount_ = 0;
    std::unique_ptr<ClipboardModelMonitor> monitor_;
    std::uint64_t settingsRevision_ = 0;
};

} // namespace kivo
