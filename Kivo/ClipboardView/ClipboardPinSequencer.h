#pragma once
// Shows a pin change in the list: the old order fades out, the new one is switched in while
// invisible, the focused row is revealed at the top and the list fades back in. Every step
// carries the revision it was started for, so a newer pin change makes older steps do nothing.
#include "KivoClipboard/ClipboardEntry.h"

#include <functional>
#include <optional>
#include <vector>

namespace kivo {

class ClipboardPinSequencer {
public:
    static constexpr double fadeOutSeconds = 0.09;
    static constexpr double fadeInSeconds = 0.16;

    // What the list does; the view fills these in.
    struct Effects {
        // Animate the list's opacity to `opacity` over `seconds` (0: set at once), then report
        // the end through fadeOutEnded when it fades out.
        std::function<void(double opacity, double seconds, int revision)> fade = [](double, double, int) {};
        // Run later on the main queue, after the current update.
        std::function<void(std::function<void()>)> defer = [](std::function<void()> work) { work(); };
        // Reveal the focused row at the top.
        std::function<void()> revealFocusAtTop = [] {};
        // The shown entries changed (the snapshot came or went).
        std::function<void()> snapshotChanged = [] {};
    };

    explicit ClipboardPinSequencer(Effects effects) : effects_(std::move(effects)) {}

    // The list caught up with the controller's pin changes; focus changes reveal only then.
    bool isCaughtUp(int pinRevision) const { return shownPinRevision_ == pinRevision; }
    int shownPinRevision() const { return shownPinRevision_; }
    // The entries to show instead of the controller's while the old order fades out.
    const std::optional<std::vector<ClipboardEntry>>& snapshot() const { return snapshot_; }
    double opacity() const { return opacity_; }

    // The controller's entries changed from `old`; `pinRevision` is its revision now.
    void entriesChanged(const std::vector<ClipboardEntry>& old, int pinRevision, bool reduceMotion);
    // The fade-out animation started for `revision` is complete.
    void fadeOutEnded(int revision);

private:
    void switchOrder(int revision);
    void fadeIn(int revision);

    Effects effects_;
    int shownPinRevision_ = 0;
    std::optional<std::vector<ClipboardEntry>> snapshot_;
    double opacity_ = 1;
    bool reduceMotion_ = false;
};

} // namespace kivo
