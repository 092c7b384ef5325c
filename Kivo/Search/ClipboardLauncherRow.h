#pragma once
// The launcher's clipboard row: the command it shows for the history entry that fits the query,
// and the two callbacks through which the search model finds and uses it.
#include "Kivo/Clipboard/ClipboardModel.h"
#include "KivoClipboard/ClipboardEntry.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>

namespace kivo {

class SearchModel;

class ClipboardLauncherRow {
public:
    // id "clipboard." + the entry id; the detail joins "From Clipboard", the source app and the day.
    static Command command(const ClipboardEntry& entry, ClipboardEntry::Date now, const Calendar& calendar,
                           const Locale& locale);

    // Fills the search model's two clipboard callbacks: the match from the history, and pasting into
    // (or copying for) the app that was in front when the launcher opened.
    static void connect(SearchModel& search, ClipboardModel& history,
                        std::function<std::optional<RunningApplication>()> launcherApp,
                        std::function<ClipboardEntry::Date()> now);
};

} // namespace kivo
