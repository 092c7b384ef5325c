// The clipboard entry offered above the results for the current query, and pasting or copying it.
#include "Kivo/Search/SearchModel.h"

#include <QPointer>

namespace kivo {

void SearchModel::findClipboardItem(const std::string& text) {
    clipboardTask_.cancel();
    const auto& preferences = services_.preferences;
    // Both states show a banner in place of results.
    const bool offered =
        !(scope_ == Scope::menus && menuState_.is<MenuState::NeedsPermission>()) &&
        !(scope_ == Scope::files && (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()));
    if (!offered || OvixQuestions::trimmedOfSpacesAndTabs(text).empty()) {
        setClipboardRow(std::nullopt);
        return;
    }
    std::stop_source stop;
    clipboardTask_ = TaskHandle(stop);
    QPointer<SearchModel> self(this);
    services_.main.post([self, text, token = stop.get_token()] {
        if (!self || token.stop_requested()) return;
        self->clipboardMatch(text, [self, text, token](std::optional<Command> command) {
            // Only the answer for the text on screen counts, even from a lookup nobody cancelled.
            if (!self || token.stop_requested() || self->query_ != text) return;
            if (command)
                self->setClipboardRow(ResultRow{std::move(*command), std::nullopt, std::nullopt});
            else
                self->setClipboardRow(std::nullopt);
        });
    });
}

void SearchModel::cancelCopyFeedback() {
    copyFeedbackTask_.stop.request_stop();
    if (copyFeedbackTask_.timer) services_.scheduler.cancel(copyFeedbackTask_.timer);
    copyFeedbackTask_ = {};
}

void SearchModel::useClipboardItem(Uuid id, const std::string& rowID, bool copy) {
    cancelCopyFeedback();
    assign(clipboardActionError_, std::optional<std::string>(), &SearchModel::clipboardActionErrorChanged);
    assign(copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
    assign(copiedFilePath_, false, &SearchModel::copiedFilePathChanged);
    std::stop_source stop;
    copyFeedbackTask_.stop = stop;
    QPointer<SearchModel> self(this);
    services_.main.post([self, id, rowID, copy, token = stop.get_token()] {
        if (!self || token.stop_requested()) return;
        self->onClipboardItem(id, copy, [self, rowID, copy, token](std::optional<std::string> message) {
            // A newer paste, copy or query has taken over; its outcome is the one to show.
            if (!self || token.stop_requested()) return;
            if (message) {
                self->assign(self->clipboardActionError_, std::move(message),
                             &SearchModel::clipboardActionErrorChanged);
                return;
            }
            if (!copy) return;
            self->assign(self->copiedFileID_, std::optional<std::string>(rowID), &SearchModel::copiedFileIDChanged);
            self->copyFeedbackTask_.timer = self->services_.scheduler.schedule(copiedMarkerDuration, [self, token] {
                if (!self || token.stop_requested()) return;
                self->assign(self->copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
            });
        });
    });
}

bool SearchModel::copySelectedClipboardItem() {
    if (query_.empty()) return false;
    const auto all = rows();
    if (selection_ < 0 || selection_ >= static_cast<qint64>(all.size())) return false;
    const ResultRow& row = all[static_cast<std::size_t>(selection_)];
    const auto* entry = row.command.target().getIf<Command::Target::Clipboard>();
    if (!entry) return false;
    useClipboardItem(entry->id, row.id(), true);
    return true;
}

} // namespace kivo
