/*
 * Drives the clipboard row of the search results. find posts a lookup through the match callback
 * to the main queue and sets or clears the row when the answer arrives. use clears the feedback,
 * posts the paste or copy through the use callback, and then shows its error or the copied marker.
 * Each posted step first checks a weak copy of alive_ and a stop token, so replies that outlive
 * the row or a newer request do nothing. command and connect build the row's command and wire the
 * search model to the clipboard history.
 */
#include "Kivo/Search/ClipboardRow.h"

#include "Kivo/Clipboard/ClipboardSection.h"
#include "Kivo/Search/SearchModel.h"
#include "Kivo/Search/SearchResults.h"

#include <QPointer>

namespace kivo {

ClipboardRow::ClipboardRow(SearchHost& host, RunFeedback& feedback, MainQueue& main, const Match& match,
                           const Use& use)
    : host_(host), feedback_(feedback), main_(main), match_(match), use_(use) {}

void ClipboardRow::find(const std::string& text) {
    lookup_.cancel();
    // A blank query or a banner clears the row at once, and no lookup is started.
    if (host_.showsBanner() || OvixQuestions::trimmedOfSpacesAndTabs(text).empty()) {
        host_.results().setClipboardRow(std::nullopt);
        return;
    }
    std::stop_source stop;
    // lookup_ keeps this lookup's stop source, which the cancel at the start of the next find
    // targets.
    lookup_ = TaskHandle(stop);
    main_.post([this, alive = std::weak_ptr(alive_), text, token = stop.get_token()] {
        if (alive.expired() || token.stop_requested()) return;
        match_(text, [this, alive, text, token](std::optional<Command> command) {
            // Only the answer for the text on screen counts, even from a lookup nobody cancelled.
            if (alive.expired() || token.stop_requested() || host_.query() != text) return;
            if (command)
                host_.results().setClipboardRow(ResultRow{std::move(*command), std::nullopt, std::nullopt});
            else
                host_.results().setClipboardRow(std::nullopt);
        });
    });
}

void ClipboardRow::use(Uuid id, const std::string& rowID, bool copy) {
    // Restarting the copy feedback yields the token this use checks; the old error and copied
    // marker are cleared before the work is posted.
    const std::stop_token feedback = feedback_.restartCopy();
    feedback_.showClipboardError(std::nullopt);
    feedback_.showCopied(std::nullopt, false, feedback);
    main_.post([this, alive = std::weak_ptr(alive_), id, rowID, copy, feedback] {
        if (alive.expired() || feedback.stop_requested()) return;
        use_(id, copy, [this, alive, rowID, copy, feedback](std::optional<std::string> message) {
            // A newer paste, copy or query has taken over; its outcome is the one to show.
            if (alive.expired() || feedback.stop_requested()) return;
            if (message) return feedback_.showClipboardError(std::move(message));
            // A paste that succeeds shows nothing; only a copy marks the row as copied.
            if (copy) feedback_.showCopied(rowID, false, feedback);
        });
    });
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
        // Without the history, the match still answers with none so the reply is never left
        // waiting.
        model->uses().launcherMatch(query, [now, reply](std::optional<ClipboardEntry> entry) {
            if (!entry) return reply(std::nullopt);
            reply(command(*entry, now(), Calendar::current(), Locale::current()));
        });
    };
    search.onClipboardItem = [model, launcherApp](Uuid id, bool copy, std::function<void(std::optional<std::string>)> reply) {
        if (!model) return reply(std::string("Clipboard is unavailable."));
        model->uses().use(id, !copy, launcherApp(), std::move(reply));
    };
}

} // namespace kivo
