/*
 * Builds the launcher's clipboard command from a history entry and fills the search model's two
 * clipboard callbacks, which ask the clipboard history for a match and for a paste or copy. Both
 * callbacks hold the history through a QPointer and answer at once when it is gone.
 */
#include "Kivo/Search/ClipboardLauncherRow.h"

#include "Kivo/Clipboard/ClipboardSection.h"
#include "Kivo/Search/SearchModel.h"

namespace kivo {

Command ClipboardLauncherRow::command(const ClipboardEntry& entry, ClipboardEntry::Date now, const Calendar& calendar,
                                      const Locale& locale) {
    // Each non-empty part is appended after a middle dot: an entry from an app named Notes whose
    // day title is empty gives "From Clipboard · Notes".
    std::string detail = "From Clipboard";
    for (const std::string& part :
         {entry.sourceAppName, ClipboardSection::dayTitle(calendar.startOfDay(entry.copiedAt), now, calendar, locale)})
        if (!part.empty()) detail += " \u00b7 " + part;
    return Command("clipboard." + entry.id.string(), entry.title, Command::Kind::clipboard, "", detail, "",
                   Command::Target::clipboard(entry.id, entry.sourceAppID), std::nullopt);
}

void ClipboardLauncherRow::connect(SearchModel& search, ClipboardModel& history,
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
        // The history gets the inverse of copy, so the flag is true when pasting; launcherApp is
        // called at this moment, not when connect ran.
        model->use(id, !copy, launcherApp(), std::move(reply));
    };
}

} // namespace kivo
