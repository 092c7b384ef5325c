/*
 * Keeps a ring window around a settings row using a loop that schedules itself. `show` stamps the
 * start time and hands a shared `Following` record to `step`. Each `step` reads the row's visible
 * frame through the task, moves and raises the window around that frame, and asks the task to call
 * `step` again after one `pass`. Every ending (time up, cancel, another app in front, no frame, no
 * screen, an abandoned read) goes through `stop`, which hides the window and runs `done` through
 * the task. `window()` creates the window on first use and reuses it for later shows.
 */
#include "Kivo/Guide/HighlightRing.h"

#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/Accessibility/SettingsRowActions.h"

namespace kivo {

// The state of one follow loop. The pending callbacks each hold the shared pointer, so the record
// lives until the last of them has run.
struct HighlightRing::Following {
    std::shared_ptr<GuideTask> task;
    SettingsRowRef row;
    std::int32_t pid;
    Clock::TimePoint start;
    GuideTask::Step done;
};

HighlightRing::HighlightRing(Services services) : services_(std::move(services)) {}

RingWindow& HighlightRing::window() {
    if (!window_) window_ = services_.makeWindow();
    return *window_;
}

void HighlightRing::hide() { window().orderOut(); }

void HighlightRing::show(std::shared_ptr<GuideTask> task, const SettingsRowRef& row, std::int32_t pid,
                         GuideTask::Step done) {
    // The start is stamped here, so `duration` counts from `show` and not from the first frame
    // that is read.
    step(std::make_shared<Following>(Following{std::move(task), row, pid, services_.clock.now(), std::move(done)}));
}

void HighlightRing::step(const std::shared_ptr<Following>& following) {
    // Checked before each read. With `duration` 3 s and `pass` 0.033 s there are at most about 90
    // passes, and fewer when reads take time.
    if (services_.clock.now() - following->start >= Clock::duration(duration) || following->task->isCancelled())
        return stop(following);
    following->task->read(
        [row = following->row] { return SettingsRowActions::visibleRowFrame(row); },
        [this, following](const std::optional<AXRect>& frame) {
            const auto front = services_.workspace.frontmostApplication();
            // Comparing the process id ends the loop as soon as the user brings another app to the
            // front.
            if (!front || !frame || front->processIdentifier != following->pid) return stop(following);
            const auto screens = services_.screens.screens();
            if (screens.empty()) return stop(following);
            // Flips the frame using the height of the first listed screen, which gives the y-up
            // frame that `setFrame` expects.
            const AXRect flipped = SettingsReader::appKitFrame(*frame, screens.front().frame.height);
            // Grows the frame by `outset` on every side. For example, a row at (100, 500) sized
            // 200×30 gives a window at (85, 485) sized 230×60.
            window().setFrame(Rect{flipped.origin.x - outset, flipped.origin.y - outset,
                                   flipped.size.width + 2 * outset, flipped.size.height + 2 * outset});
            window().orderFront();
            // A cancel during the pause is seen by the next pass.
            const GuideTask::Step next = [this, following] { step(following); };
            // The same continuation is passed for both outcomes of the pause, so either one reruns
            // `step`, and the first check in `step` ends a cancelled task.
            following->task->after(pass, next, next);
        },
        // A read that ended after the guide moved on.
        [this, following] { stop(following); });
}

void HighlightRing::stop(const std::shared_ptr<Following>& following) {
    // The window is hidden before `done` runs, so whatever `done` starts never sees the ring still
    // on screen.
    hide();
    following->task->run(following->done);
}

} // namespace kivo
