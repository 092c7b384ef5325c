// Running the chosen row: prompts go back into the query, clipboard entries are pasted, files
// are opened or revealed, assistant-ranked settings go to the settings guide, and everything
// else reaches the command runner, some of it after a short pause. Copying a row, and the marker
// that follows.
#include "Kivo/Search/SearchModel.h"

#include "KivoCore/Accessibility/SettingsReader.h"

#include <QPointer>

#include <utility>

namespace kivo {

namespace {

UsageSignals::Interaction interaction(const Command& command, bool alternate) {
    if (!command.isFileResult()) return UsageSignals::Interaction::run;
    return alternate ? UsageSignals::Interaction::open : UsageSignals::Interaction::reveal;
}

} // namespace

bool SearchModel::selectionCanRun() const {
    const auto count = static_cast<qint64>(resultRows_.size() + (clipboardRow_ ? 1 : 0));
    if (selection_ < 0 || selection_ >= count) return true;
    if (clipboardRow_ && selection_ == 0) return clipboardRow_->canRun();
    return resultRows_[static_cast<std::size_t>(selection_ - (clipboardRow_ ? 1 : 0))].canRun();
}

void SearchModel::runSelected(bool alternate) {
    const auto all = rows();
    if (const ResultRow* row = selectedRow(all)) run(*row, alternate);
}

// The row is a copy: dismissing the panel rewrites the rows it may have come from.
void SearchModel::run(ResultRow row, bool alternate) {
    const Command& command = row.command;
    if (!row.canRun()) {
        setQuery(command.title() + " ");
        return;
    }
    if (const auto* entry = command.target().getIf<Command::Target::Clipboard>()) {
        clipboard_->use(entry->id, row.id(), false);
        return;
    }

    // Checked before the panel goes: once it has, nobody would see why nothing happened.
    if (!command.isFileResult() && services_.whyNotRunning) {
        if (std::optional<std::string> why = services_.whyNotRunning(row)) {
            assign(runError_, std::move(why), &SearchModel::runErrorChanged);
            return;
        }
    }

    if (services_.telemetry) services_.telemetry->actionInvoked(feature(scope_), interaction(command, alternate));
    // The guide asks about the words as typed, and the dismissal below clears them.
    const std::string typed = query_;
    if (!command.isFileResult()) services_.usage.record(command.id(), services_.preferences.learnFromUsage());
    onRun();

    if (const auto* file = command.target().getIf<Command::Target::File>()) {
        services_.runFile(file->url, alternate);
        return;
    }

    // Only a row the assistant chose has a question worth asking the guide.
    SettingsGuide* guide = services_.settingsGuide;
    if (guide && row.probability && backend_ && services_.hasAccessibilityPermission()) {
        const auto& menuApp = menus_->menuApp();
        if (command.kind() == Command::Kind::menuItem && command.shortcut() == SettingsReader::settingsShortcut &&
            menuApp) {
            guide->follow(command, *menuApp, typed, backend_);
            return;
        }
        if (command.kind() == Command::Kind::setting) {
            guide->open(command, typed, backend_);
            return;
        }
    }

    const auto invocation = row.invocation();
    if (invocation && invocation->getIf<ActionInvocation::Screenshot>()) {
        services_.scheduler.schedule(screenshotPause,
                                     [runRow = services_.runRow, row = std::move(row)] { runRow(row); });
        return;
    }
    if (command.kind() == Command::Kind::menuItem) {
        services_.scheduler.schedule(menuPressPause,
                                     [runRow = services_.runRow, bare = ResultRow{command, std::nullopt, std::nullopt}] {
                                         runRow(bare);
                                     });
        return;
    }
    services_.runRow(row);
}

void SearchModel::reportRunFailure(std::string message) {
    // Showing the launcher empties the query, and with it any message, so it comes first.
    onRunFailed();
    assign(runError_, std::optional<std::string>(std::move(message)), &SearchModel::runErrorChanged);
}

bool SearchModel::copySelectedClipboardItem() {
    if (query_.empty()) return false;
    const auto all = rows();
    const ResultRow* row = selectedRow(all);
    const auto* entry = row ? row->command.target().getIf<Command::Target::Clipboard>() : nullptr;
    if (!entry) return false;
    clipboard_->use(entry->id, row->id(), true);
    return true;
}

std::optional<Url> SearchModel::previewFileURL() const {
    const auto all = rows();
    const ResultRow* row = selectedRow(all);
    const auto* file = row ? row->command.target().getIf<Command::Target::File>() : nullptr;
    return file ? std::optional<Url>(file->url) : std::nullopt;
}

bool SearchModel::copySelectedFile(bool pathOnly) {
    if (scope_ != Scope::files || query_.empty()) return false;
    const auto all = rows();
    const ResultRow* row = selectedRow(all);
    const auto* file = row ? row->command.target().getIf<Command::Target::File>() : nullptr;
    if (!file || !services_.copyFile(file->url, pathOnly)) return false;
    if (services_.telemetry)
        services_.telemetry->actionInvoked(UsageSignals::Feature::fileSearch,
                                           pathOnly ? UsageSignals::Interaction::copyPath : UsageSignals::Interaction::copy);
    showCopied(row->id(), pathOnly, restartCopyFeedback());
    return true;
}

void SearchModel::cancelCopyFeedback() {
    copyFeedbackTask_.stop.request_stop();
    if (copyFeedbackTask_.timer) services_.scheduler.cancel(copyFeedbackTask_.timer);
    copyFeedbackTask_ = {};
}

std::stop_token SearchModel::restartCopyFeedback() {
    cancelCopyFeedback();
    copyFeedbackTask_.stop = std::stop_source();
    return copyFeedbackTask_.stop.get_token();
}

void SearchModel::showCopied(std::optional<std::string> rowID, bool pathOnly, std::stop_token feedback) {
    assign(copiedFilePath_, pathOnly, &SearchModel::copiedFilePathChanged);
    const bool marked = rowID.has_value();
    assign(copiedFileID_, std::move(rowID), &SearchModel::copiedFileIDChanged);
    if (!marked) return;
    QPointer<SearchModel> self(this);
    copyFeedbackTask_.timer = services_.scheduler.schedule(copiedMarkerDuration, [self, feedback] {
        if (!self || feedback.stop_requested()) return;
        self->assign(self->copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
    });
}

} // namespace kivo
