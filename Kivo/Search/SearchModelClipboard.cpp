// The clipboard entry offered above the results for the current query.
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

} // namespace kivo
