/*
 * Runs a pin change in steps: entriesChanged shows the old entries as a snapshot and fades out,
 * fadeOutEnded switches to the new order, and a deferred fadeIn reveals the focus and fades back
 * in.
 */
#include "Kivo/ClipboardView/ClipboardPinSequencer.h"

namespace kivo {

void ClipboardPinSequencer::entriesChanged(const std::vector<ClipboardEntry>& old, int pinRevision,
                                           bool reduceMotion) {
    // A revision already shown starts nothing again.
    if (shownPinRevision_ == pinRevision) return;
    shownPinRevision_ = pinRevision;
    reduceMotion_ = reduceMotion;
    const int revision = pinRevision;
    // Reduced motion skips the snapshot and the fade-out.
    if (reduceMotion) {
        switchOrder(revision);
        return;
    }
    snapshot_ = old;
    effects_.snapshotChanged();
    opacity_ = 0;
    effects_.fade(0, fadeOutSeconds, revision);
}

void ClipboardPinSequencer::fadeOutEnded(int revision) { switchOrder(revision); }

void ClipboardPinSequencer::switchOrder(int revision) {
    if (shownPinRevision_ != revision) return;
    if (snapshot_) {
        snapshot_.reset();
        effects_.snapshotChanged();
    }
    // Deferred to run after the update that dropped the snapshot, so the reveal acts on the new
    // order.
    effects_.defer([this, revision] { fadeIn(revision); });
}

void ClipboardPinSequencer::fadeIn(int revision) {
    if (shownPinRevision_ != revision) return;
    effects_.revealFocusAtTop();
    opacity_ = 1;
    effects_.fade(1, reduceMotion_ ? 0 : fadeInSeconds, revision);
}

} // namespace kivo
