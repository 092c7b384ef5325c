#include "Kivo/Guide/HighlightRing.h"

#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/Accessibility/SettingsRowActions.h"

namespace kivo {

HighlightRing::HighlightRing(Services services) : services_(std::move(services)) {}

RingWindow& HighlightRing::window() {
    if (!window_) window_ = services_.makeWindow();
    return *window_;
}

void HighlightRing::hide() { window().orderOut(); }

Async<void> HighlightRing::show(AsyncTask& task, SettingsRowRef rowParameter, std::int32_t pid) {
    const SettingsRowRef row = rowParameter;  // lambdas capture locals only (see Async.h)
    const auto start = services_.clock.now();
    try {
        while (services_.clock.now() - start < Clock::duration(duration) && !task.isCancelled()) {
            auto reading = task.detached([row] { return SettingsRowActions::visibleRowFrame(row); });
            const auto frame = co_await reading;
            const auto front = services_.workspace.frontmostApplication();
            if (!front || !frame || front->processIdentifier != pid) break;
            const auto screens = services_.screens.screens();
            if (screens.empty()) break;
            const AXRect flipped = SettingsReader::appKitFrame(*frame, screens.front().frame.height);
            window().setFrame(Rect{flipped.origin.x - outset, flipped.origin.y - outset,
                                   flipped.size.width + 2 * outset, flipped.size.height + 2 * outset});
            window().orderFront();
            try {
                co_await task.sleep(pass);
            } catch (const CancellationError&) {
                // Seen at the top of the loop.
            }
        }
    } catch (const CancellationError&) {
        // A read that ended after the guide moved on.
    }
    hide();
}

} // namespace kivo
