#include "Kivo/Search/ClipboardRow.h"

#include "Kivo/Clipboard/ClipboardSection.h"
#include "Kivo/Search/SearchModel.h"

#include <QPointer>

namespace kivo {

ClipboardRow::ClipboardRow(SearchModel& model) : model_(model) {}

void ClipboardRow::find(const std::string& text) {
    lookup_.cancel();
    const SearchModel& model = model_;
    const auto& preferences = model.services_.preferences;
    using Scope = SearchModel::Scope;
    // Both states show a banner in place of results.
    const bool offered =
        !(model.scope_ == Scope::menus && model.menuState_.is<MenuState::NeedsPermission>()) &&
        !(model.scope_ == Scope::files &&
          (!preferences.fileSearchSetupCompleted() || preferences.fileSearchPaths().empty()));
    if (!offered || OvixQuestions::trimmedOfSpacesAndTabs(text).empty()) {
        model_.setClipboardRow(std::nullopt);
        return;
    }
    std::stop_source stop;
    lookup_ = TaskHandle(stop);
    QPointer<SearchModel> self(&model_);
    model_.services_.main.post([self, text, token = stop.get_token()] {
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

void ClipboardRow::use(Uuid id, const std::string& rowID, bool copy) {
    SearchModel& model = model_;
    model.cancelCopyFeedback();
    model.assign(model.clipboardActionError_, std::optional<std::string>(), &SearchModel::clipboardActionErrorChanged);
    model.assign(model.copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
    model.assign(model.copiedFilePath_, false, &SearchModel::copiedFilePathChanged);
    std::stop_source stop;
    model.copyFeedbackTask_.stop = stop;
    QPointer<SearchModel> self(&model);
    model.services_.main.post([self, id, rowID, copy, token = stop.get_token()] {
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
            self->copyFeedbackTask_.timer =
                self->services_.scheduler.schedule(SearchModel::copiedMarkerDuration, [self, token] {
                    if (!self || token.stop_requested()) return;
                    self->assign(self->copiedFileID_, std::optional<std::string>(), &SearchModel::copiedFileIDChanged);
                });
        });
    });
}

bool ClipboardRow::copySelected() {
    const SearchModel& model = model_;
    if (model.query_.empty()) return false;
    const auto all = model.rows();
    if (model.selection_ < 0 || model.selection_ >= static_cast<qint64>(all.size())) return false;
    const ResultRow& row = all[static_cast<std::size_t>(model.selection_)];
    const auto* entry = row.command.target().getIf<Command::Target::Clipboard>();
    if (!entry) return false;
    use(entry->id, row.id(), true);
    return true;
}

Command ClipboardRow::command(const ClipboardEntry& entry, ClipboardEntry::Date now, const Calendar& calendar,
                              const Locale& locale) {
    std::string detail = "From Clipboard";
    for (const std::string& part :
         {entry.sourceAppName, ClipboardSection::dayTitle(calendar.startOfDay(entry.copiedAt), now, calendar, locale)})
        if (!part.empty()) detail += " \u00b7 " + part;
    return Command("clipboard." + entry.id.string(), entry.title, Command::Kind::clipboard, "", detail, "",
                   Command::Target::clipboard(entry.id, entry.sourceAppID), std::nullopt);
}

void ClipboardRow::connect(SearchModel& search, ClipboardModel& history,
                           std::function<std::optional<RunningApplication>()> launcherApp,
                           std::function<ClipboardEntry::Date()> now) {
    QPointer<ClipboardModel> model(&history);
    search.clipboardMatch = [model, now](const std::string& query, std::function<void(std::optional<Command>)> reply) {
        if (!model) return reply(std::nullopt);
        model->launcherMatch(query, [now, reply](std::optional<ClipboardEntry> entry) {
            if (!entry) return reply(std::nullopt);
            reply(command(*entry, now(), Calendar::current(), Locale::current()));
        });
    };
    search.onClipboardItem = [model, launcherApp](Uuid id, bool copy, std::function<void(std::optional<std::string>)> reply) {
        if (!model) return reply(std::string("Clipboard is unavailable."));
        model->use(id, !copy, launcherApp(), std::move(reply));
    };
}

} // namespace kivo
