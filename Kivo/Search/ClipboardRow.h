#pragma once
// The clipboard entry the search model offers above its results: looked up for every query
// (the answer for an older text is dropped), and pasted or copied when chosen, with the error
// or the copied marker that follows. The model owns one; `connect` ties the model's two
// clipboard callbacks to the clipboard history.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "Kivo/Clipboard/ClipboardModel.h"
#include "Kivo/Search/RunFeedback.h"
#include "Kivo/Search/SearchHost.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/Uuid.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kivo {

class SearchModel;

class ClipboardRow {
public:
    // The clipboard command that fits a query, or none.
    using Match = std::function<void(const std::string& query, std::function<void(std::optional<Command>)> reply)>;
    // Pastes (copy false) or copies an entry; replies none on success, else the message to show.
    using Use = std::function<void(Uuid id, bool copy, std::function<void(std::optional<std::string>)> reply)>;

    // `match` and `use` are read at each call, so the shell may set them later.
    ClipboardRow(SearchHost& host, RunFeedback& feedback, MainQueue& main, const Match& match, const Use& use);
    ClipboardRow(const ClipboardRow&) = delete;
    ClipboardRow& operator=(const ClipboardRow&) = delete;

    // Looks up the entry for `text`; none while a banner stands in place of the results.
    void find(const std::string& text);
    // Pastes (copy false) or copies the entry `id`, shown as the row `rowID`.
    void use(Uuid id, const std::string& rowID, bool copy);

    // id "clipboard." + the entry id; the detail joins "From Clipboard", the source app and the day.
    static Command command(const ClipboardEntry& entry, ClipboardEntry::Date now, const Calendar& calendar,
                           const Locale& locale);

    // Fills the search model's two clipboard callbacks: the match from the history, and pasting into
    // (or copying for) the app that was in front when the launcher opened.
    static void connect(SearchModel& search, ClipboardModel& history,
                        std::function<std::optional<RunningApplication>()> launcherApp,
                        std::function<ClipboardEntry::Date()> now);

private:
    SearchHost& host_;
    RunFeedback& feedback_;
    MainQueue& main_;
    const Match& match_;
    const Use& use_;
    TaskHandle lookup_;
    // Replies posted after the row is gone find this expired.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace kivo
