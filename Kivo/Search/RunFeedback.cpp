/*
 * Holds the run messages and the copied marker, each changed through assign so its signal fires
 * only when the value really changes. The marker ends through a scheduled callback, and copyTask_
 * holds that callback's stop source and timer so a new query, clear or another copy can call off
 * an old end.
 */
#include "Kivo/Search/RunFeedback.h"

#include <QPointer>

namespace kivo {

RunFeedback::RunFeedback(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler) {}

void RunFeedback::clear() {
    newQuery();
    // Also resets the flag that lets a later failure outlive a query, so every message goes.
    showRunError(std::nullopt);
}

void RunFeedback::newQuery() {
    cancelCopy();
    assign(copiedFileID_, std::optional<std::string>(), &RunFeedback::copiedFileIDChanged);
    assign(clipboardActionError_, std::optional<std::string>(), &RunFeedback::clipboardActionErrorChanged);
    if (!runErrorOutlivesQuery_) assign(runError_, std::optional<std::string>(), &RunFeedback::runErrorChanged);
}

void RunFeedback::showRunError(std::optional<std::string> message) {
    runErrorOutlivesQuery_ = false;
    assign(runError_, std::move(message), &RunFeedback::runErrorChanged);
}

void RunFeedback::showLaterFailure(std::string message) {
    runErrorOutlivesQuery_ = true;
    assign(runError_, std::optional(std::move(message)), &RunFeedback::runErrorChanged);
}

void RunFeedback::showClipboardError(std::optional<std::string> message) {
    assign(clipboardActionError_, std::move(message), &RunFeedback::clipboardActionErrorChanged);
}

void RunFeedback::cancelCopy() {
    // Stopping first makes a callback that already fired see the stop; the reset then leaves a
    // source with no stop state.
    copyTask_.stop.request_stop();
    if (copyTask_.timer) scheduler_.cancel(copyTask_.timer);
    copyTask_ = {};
}

std::stop_token RunFeedback::restartCopy() {
    cancelCopy();
    copyTask_.stop = std::stop_source();
    return copyTask_.stop.get_token();
}

void RunFeedback::showCopied(std::optional<std::string> rowID, bool pathOnly, std::stop_token feedback) {
    assign(copiedFilePath_, pathOnly, &RunFeedback::copiedFilePathChanged);
    const bool marked = rowID.has_value();
    assign(copiedFileID_, std::move(rowID), &RunFeedback::copiedFileIDChanged);
    if (!marked) return;
    QPointer<RunFeedback> self(this);
    // QPointer skips the end if this object is gone, and the token skips an end that was called
    // off.
    copyTask_.timer = scheduler_.schedule(copiedMarkerDuration, [self, feedback] {
        if (!self || feedback.stop_requested()) return;
        self->assign(self->copiedFileID_, std::optional<std::string>(), &RunFeedback::copiedFileIDChanged);
    });
}

} // namespace kivo
