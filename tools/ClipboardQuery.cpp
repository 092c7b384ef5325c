/*
 * Searches a clipboard history file without a window and reports on standard output. A
 * ClipboardHistory runs on the app's backends but over an in-memory pasteboard. Once recording has
 * opened the file, the model opens in paste mode, takes the query and, when searching settles,
 * prints each row and the launcher's match, then may select one row and paste it through a
 * printing handler. Each step runs from a callback or signal inside the Qt event loop, and the
 * last one quits it.
 */
#include "ClipboardQuery.h"

#include "Kivo/App/LinuxBackends.h"
#include "Kivo/App/ClipboardHistory.h"
#include "Kivo/Search/ClipboardRow.h"
#include "KivoClipboard/ClipboardKind.h"
#include "Platform/Memory/MemoryPasteboard.h"

#include <QTimer>

#include <iostream>

namespace kivo {

int runClipboardQuery(QCoreApplication& application, LinuxBackends& backends, const std::filesystem::path& file,
                      const std::string& text, std::optional<std::size_t> run) {
    // A stand-in clipboard: the query never watches or changes the desktop's.
    MemoryPasteboard board;
    // The defaults, clock, scheduler, executor and main queue are the app's; the monitor's
    // function always answers nullopt, and no data folders or home are given.
    ClipboardHistory history(ClipboardHistory::Services{
        .defaults = *backends.defaults,
        .board = board,
        .monitor = ClipboardMonitor::Services{backends.scheduler, backends.clock, backends.executor,
                                              backends.mainQueue, [] { return std::nullopt; }, {}},
        .dataFolders = {},
        .home = std::nullopt,
        .log = Logger(backends.logSink, "dev.mervato.kivo", "clipboard"),
    });
    ClipboardModel& model = history.model();
    // The stand-in destination: the payload is written to the memory clipboard and recorded.
    model.uses().onPaste = [&board](const ClipboardPayload& payload, const std::optional<RunningApplication>&,
                             ClipboardModel::Reply reply) {
        // A payload without plain text is described by its item count, as "(3 items)"; a 500-byte
        // text prints its first 120 bytes and then "… (500 bytes)".
        std::string text = payload.plainText().value_or("(" + std::to_string(payload.items.size()) + " items)");
        // Long copies are cut for the terminal; the count says how long the whole was.
        if (text.size() > 120) text = text.substr(0, 120) + "… (" + std::to_string(text.size()) + " bytes)";
        std::cout << "pasted: " << text << "\n";
        // The reply has no error when the memory clipboard accepts the write, and this message
        // otherwise.
        reply(board.writeItems({}) ? std::nullopt : std::optional<std::string>("Paste is unavailable."));
    };
    int status = 0;
    // Every path ends here, so exec returns and the function hands back status.
    const auto finish = [&] {
        if (model.status()) std::cout << "status: " << *model.status() << "\n";
        application.quit();
    };
    const auto searched = [&] {
        const auto& entries = model.list().entries();
        for (std::size_t i = 0; i < entries.size(); ++i)
            std::cout << i << "\t" << entries[i].id.string() << "\t" << rawValue(entries[i].kind) << "\t"
                      << entries[i].title << (entries[i].isPinned ? "\tpinned" : "") << "\n";
        // The run step waits inside this callback for the launcher's answer.
        model.uses().launcherMatch(text, [&](std::optional<ClipboardEntry> entry) {
            if (entry) {
                const Command row =
                    ClipboardRow::command(*entry, backends.clock.wallNow(), Calendar::current(), Locale::current());
                std::cout << "launcher: " << row.id() << "\t" << row.title() << "\t" << row.detail() << "\n";
            }
            if (!run) return finish();
            // With three rows, a run of 3 or more sets exit status 1.
            if (*run >= entries.size()) {
                std::cerr << "kivo-query: there is no row " << *run << "\n";
                status = 1;
                return finish();
            }
            model.moves().select(entries[*run].id, false, false);
            std::cout << "# run " << *run << ": " << entries[*run].id.string() << " (stand-ins)\n";
            model.actions().run(ClipboardAction::paste);
            QObject::connect(&model, &ClipboardModel::isBusyChanged, &application, [&] {
                if (!model.isBusy()) finish();
            });
        });
    };
    model.recording().start(file, false, [&] {
        if (!model.recording().isReady()) {
            std::cerr << "kivo-query: " << model.status().value_or("the history did not open") << "\n";
            status = 1;
            return application.quit();
        }
        model.open(ClipboardModel::Mode::paste, std::nullopt);
        model.list().setQuery(text);
        QObject::connect(&model.list(), &ClipboardModelList::isSearchingChanged, &application, [&] {
            if (model.list().isSearching()) return;
            // Disconnecting on the first change to not searching makes the results print only
            // once.
            QObject::disconnect(&model.list(), &ClipboardModelList::isSearchingChanged, &application, nullptr);
            searched();
        });
    });
    application.exec();
    return status;
}

} // namespace kivo
