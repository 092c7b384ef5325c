#include "Kivo/Async/ManualExecutor.h"
#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Clipboard/ClipboardCapture.h"
#include "Platform/Memory/ManualClock.h"
#include "Platform/Memory/ManualScheduler.h"
#include "Platform/Memory/MemoryPasteboard.h"
#include "Platform/Memory/MemoryUserDefaults.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

class ListSink final : public ClipboardSink {
public:
    void save(const ClipboardEntry& entry, const ClipboardPayload&, const Bytes&, const ClipboardLimits&, Date) override {
        saved.push_back(entry.text);
    }
    void prune(const ClipboardLimits&, Date) override {}
    std::vector<std::string> saved;
};

TEST(ClipboardCapture, RecordsOnlyWhileEnabledAndNeverWhatWasThereWhenSettingsChanged) {
    MemoryUserDefaults defaults({{"clipboard.enabled", true}});
    MemoryPasteboard board;
    ManualClock clock;
    ManualScheduler scheduler(clock);
    ManualExecutor executor;
    ManualMainQueue mainQueue;
    ListSink sink;
    ClipboardCapture capture(defaults, board, sink,
                             {scheduler, clock, executor, mainQueue, [] { return std::optional<RunningApplication>(); }, {}});
    const auto copy = [&](std::string_view text) { board.copy({PasteboardItem{{{"public.utf8-plain-text", bytesOf(text)}}}}); };
    const auto poll = [&] {
        for (int i = 0; i < 4; ++i) {
            clock.advance(Seconds(0.25));
            scheduler.runDue();
            while (executor.runAll() + mainQueue.drain() > 0) {
            }
        }
    };
    capture.start();
    copy("recorded");
    poll();
    copy("on the clipboard when a setting changed");
    capture.preferences().setSeparator(" ");
    poll();
    capture.preferences().setEnabled(false);
    copy("while off");
    poll();
    capture.preferences().setEnabled(true);
    poll();
    copy("recorded again");
    poll();
    EXPECT_EQ(sink.saved, (std::vector<std::string>{"recorded", "recorded again"}));
}

} // namespace
