#pragma once
// Turning entries back into clipboard content: combined off the main thread, then pasted into the
// app that was in front or copied with a short-lived mark; the clean-text preview shown instead of
// the entry until dismissed; and the launcher's single entry.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelSelection.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "KivoClipboard/ClipboardPayload.h"
#include "Platform/RunningApplication.h"
#include "Platform/Scheduler.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class ClipboardModelUse final : public QObject {
    Q_OBJECT

public:
    using TextStyle = ClipboardTextStyle;
    // Answers none on success, else the message to show.
    using Reply = std::function<void(std::optional<std::string>)>;

    static constexpr double copiedMarkSeconds = 1.5;

    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        ClipboardModelSelection& selection;
        ClipboardModelSettings& settings;
        // Combining entries runs here at user-initiated priority.
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
        // Writes a payload with our marker to the clipboard; false when it could not.
        std::function<bool(const ClipboardPayload&)> copy;
        std::function<bool(const std::string& path)> fileExists;
        // Whether the history was opened to paste, and into which app.
        std::function<bool()> pastes;
        std::function<std::optional<RunningApplication>()> target;
        // Whether an edit is running.
        std::function<bool()> isBusy;
    };

    explicit ClipboardModelUse(Services services) : services_(std::move(services)) {}
    ~ClipboardModelUse() override;

    // Pastes or copies the chosen entries in this style.
    void use(bool paste, TextStyle style);
    // The launcher's row: the entry it offers for a query (never a token), and pasting or copying it.
    void launcherMatch(const std::string& query, std::function<void(std::optional<ClipboardEntry>)> reply);
    void use(const Uuid& id, bool paste, std::optional<RunningApplication> into, Reply reply);
    // Return: pastes or copies as the history was opened, in the clean text when it is shown.
    void primary();
    // Ctrl and a digit: that row alone, at once.
    void useRow(int index);

    // The clean-text preview of the selection, shown instead of the entry until dismissed.
    const std::optional<std::string>& cleanPreview() const { return cleanPreview_; }
    void showCleanPreview();
    void dismissCleanPreview() { setCleanPreview(std::nullopt); }
    // The entries just copied, marked for a moment.
    const std::vector<Uuid>& copiedIDs() const { return copiedIDs_; }
    void dropCopied();

    // Filled by the shell: pastes into the app, answering as Reply; the user pasted or copied.
    std::function<void(const ClipboardPayload&, const std::optional<RunningApplication>&, Reply)> onPaste =
        [](const ClipboardPayload&, const std::optional<RunningApplication>&, Reply reply) {
            reply(std::string("Paste is unavailable."));
        };
    std::function<void(bool paste)> onInteraction = [](bool) {};

signals:
    void cleanPreviewChanged();
    void copiedIDsChanged();

private:
    template <typename T>
    using Outcome = ClipboardModelStore::Outcome<T>;

    void composed(TextStyle style, std::vector<Uuid> ids, std::function<void(Outcome<ClipboardPayload>)> then);
    void showCopied(std::vector<Uuid> ids);
    void setCleanPreview(std::optional<std::string> text);
    void setCopied(std::vector<Uuid> ids);

    Services services_;
    std::optional<std::string> cleanPreview_;
    std::vector<Uuid> copiedIDs_;
    Scheduler::Token copiedTimer_;
};

} // namespace kivo
