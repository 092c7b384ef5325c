/*
 * Keeps the Accessibility row's permission state current: the constructor reads the trust once,
 * and a running watch repeats the read off the main thread, posts each answer to the main queue,
 * then sleeps for watchInterval before the next read. Each watch carries a generation number, so
 * answers and wake-ups from a stopped or replaced watch are dropped. The row's detail comes from
 * the last grant's message until permission arrives.
 */
#include "Kivo/Settings/AccessibilityAccess.h"

#include "Kivo/Runner/AccessibilityGrant.h"

#include <QPointer>

namespace kivo {

AccessibilityAccess::AccessibilityAccess(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      hasPermission_(services_.hasPermission && services_.hasPermission()) {
    // The last grant's message is loaded only while not allowed.
    if (!hasPermission_ && services_.lastGrant) grantMessage_ = services_.lastGrant();
}

AccessibilityAccess::~AccessibilityAccess() { stopWatch(); }

void AccessibilityAccess::startWatch() {
    // With no permission check there is nothing to poll, so no watch starts.
    if (watching_ || !services_.hasPermission) return;
    watching_ = true;
    // The pre-increment gives this watch a generation that no earlier read carries.
    checkTrust(++watchGeneration_);
}

void AccessibilityAccess::stopWatch() {
    if (!watching_) return;
    watching_ = false;
    // Bumping the generation makes any posted answer or pending wake-up from this watch see a
    // mismatch and stop.
    ++watchGeneration_;
    if (sleep_) services_.scheduler.cancel(std::exchange(sleep_, {}));
    // A read under way finishes on its thread; its answer is dropped.
    check_.cancel();
}

void AccessibilityAccess::checkTrust(std::uint64_t generation) {
    // The sleep that led here has already fired, so its token is dropped rather than cancelled
    // later.
    sleep_ = {};
    QPointer<AccessibilityAccess> self(this);
    MainQueue& main = services_.main;
    check_ = services_.executor.run(
        TaskPriority::userInitiated, [self, generation, &main, check = services_.hasPermission](std::stop_token) {
            const bool trusted = check();
            main.post([self, generation, trusted] {
                // Answers for a destroyed object, a stopped watch or an older generation are
                // ignored.
                if (!self || !self->watching_ || self->watchGeneration_ != generation) return;
                if (trusted != self->hasPermission_) {
                    self->hasPermission_ = trusted;
                    // What the grant said is done with once Kivo may read.
                    if (trusted) self->grantMessage_.reset();
                    emit self->hasPermissionChanged();
                    emit self->rowChanged();
                }
                // The next read is scheduled only after this answer is handled, so reads never
                // overlap within one watch.
                self->sleep_ = self->services_.scheduler.schedule(Seconds(watchInterval), [self, generation] {
                    if (self && self->watching_ && self->watchGeneration_ == generation) self->checkTrust(generation);
                });
            });
        });
}

void AccessibilityAccess::grant() {
    services_.openSettings([self = QPointer<AccessibilityAccess>(this)](const std::string& message) {
        if (!self || self->grantMessage_ == message) return;
        self->grantMessage_ = message;
        emit self->rowChanged();
    });
}

bool AccessibilityAccess::switchedOn() const {
    // Switched on means the last grant said exactly the grant's switched-on sentence.
    return grantMessage_ && *grantMessage_ == AccessibilityGrant::switchedOnMessage;
}

std::string_view AccessibilityAccess::statusText() const {
    if (hasPermission_) return allowedText;
    return switchedOn() ? switchedOnText : notAllowedText;
}

bool AccessibilityAccess::showsGrant() const { return !hasPermission_ && !switchedOn(); }

SettingsRow AccessibilityAccess::row() const {
    // The fixed detail text stands in until a grant has said something.
    return {"Accessibility", grantMessage_.value_or(std::string(detail)), false, std::nullopt};
}

} // namespace kivo
