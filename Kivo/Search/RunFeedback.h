#pragma once
// What the launcher says about the last run or copy: why the chosen row did not run, why a
// clipboard entry could not be pasted, and the marker on a row just copied, which goes by itself
// after a moment. All of it goes when the query changes, except why a run failed after the panel
// went, which stays until the launcher closes or runs something. The search model owns one.
#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <QObject>
#include <optional>
#include <stop_token>
#include <string>

namespace kivo {

class RunFeedback final : public QObject {
    Q_OBJECT

public:
    // How long a copied row shows its marker.
    static constexpr Seconds copiedMarkerDuration{1.5};

    explicit RunFeedback(Scheduler& scheduler, QObject* parent = nullptr);

    // Why a run did not go ahead or failed later.
    const std::optional<std::string>& runError() const { return runError_; }
    const std::optional<std::string>& clipboardActionError() const { return clipboardActionError_; }
    // The row marked copied, and whether its path was copied rather than the file.
    const std::optional<std::string>& copiedFileID() const { return copiedFileID_; }
    bool copiedFilePath() const { return copiedFilePath_; }

    // The launcher opened, closed or ran a row: the marker, its pending end and both messages go.
    void clear();
    // A new query: as clear(), but a failure told after the panel went stays. The user may be
    // typing as it arrives, and would not see it otherwise.
    void newQuery();
    // Why the row just chosen does not run; the panel stays open with it until the query changes.
    void showRunError(std::optional<std::string> message);
    // Why a run that went ahead failed later, shown by the launcher that came back for it.
    void showLaterFailure(std::string message);
    void showClipboardError(std::optional<std::string> message);
    // Drops the pending end of a copied marker; a new paste or copy shows its outcome while the
    // returned token is not stopped.
    std::stop_token restartCopy();
    // Marks the row `rowID` copied (none: no row) until `feedback` stops or the marker's time is up.
    void showCopied(std::optional<std::string> rowID, bool pathOnly, std::stop_token feedback);

signals:
    void runErrorChanged();
    void clipboardActionErrorChanged();
    void copiedFileIDChanged();
    void copiedFilePathChanged();

private:
    // A paste or copy of a clipboard entry, then the timer of its copied marker.
    struct CopyTask {
        std::stop_source stop{std::nostopstate};
        Scheduler::Token timer;
    };

    template <typename T>
    void assign(T& field, T value, void (RunFeedback::*changed)()) {
        if (field == value) return;
        field = std::move(value);
        (this->*changed)();
    }
    void cancelCopy();

    Scheduler& scheduler_;
    CopyTask copyTask_;
    std::optional<std::string> runError_;
    // The run error is a later failure, which a new query leaves.
    bool runErrorOutlivesQuery_ = false;
    std::optional<std::string> clipboardActionError_;
    std::optional<std::string> copiedFileID_;
    bool copiedFilePath_ = false;
};

} // namespace kivo
