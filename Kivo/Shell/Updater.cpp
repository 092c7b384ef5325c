/*
 * Runs update checks on an executor worker and reports each outcome through the main queue as a
 * Notice. check() starts a task unless one is already running, and run() turns the checker's
 * answer or exception into a Result. finish() clears the running state, schedules the next
 * automatic check once start() has been called, and decides what to tell. QPointer guards let a
 * late result or timer find the updater gone and do nothing.
 */
#include "Kivo/Shell/Updater.h"

#include "KivoCore/Updates/UpdateError.h"
#include "Platform/HttpError.h"

#include <QPointer>
#include <utility>

namespace kivo {

namespace {

constexpr std::string_view genericFailure = "Kivo could not look for updates.";

} // namespace

std::unique_ptr<Updater> Updater::fromBundle(const Bundle& bundle, std::shared_ptr<HttpClient> http,
                                             Services services) {
    std::unique_ptr<UpdateChecker> checker = UpdateChecker::fromBundle(bundle, std::move(http));
    if (!checker) return nullptr;
    return std::make_unique<Updater>(std::move(checker), services);
}

Updater::Updater(std::unique_ptr<UpdateChecker> checker, Services services, QObject* parent)
    : QObject(parent), checker_(std::move(checker)), services_(services) {}

Updater::~Updater() {
    task_.cancel();
    if (nextCheck_) services_.scheduler.cancel(nextCheck_);
}

std::string Updater::updateAvailableMessage(const std::string& newVersion, const std::string& currentVersion) {
    return "Kivo " + newVersion + " is available. You have " + currentVersion + ".";
}

std::string Updater::upToDateMessage(const std::string& currentVersion) {
    return "Kivo " + currentVersion + " is the newest version available.";
}

void Updater::start() {
    if (started_) return;
    started_ = true;
    scheduleNext(firstCheckDelay);
}

void Updater::checkForUpdates() { check(true); }

void Updater::scheduleNext(Seconds delay) {
    // Cancelling first keeps at most one timer pending, so a rescheduled check replaces the old
    // one rather than adding to it.
    if (nextCheck_) services_.scheduler.cancel(nextCheck_);
    QPointer<Updater> self(this);
    nextCheck_ = services_.scheduler.schedule(delay, [self] {
        if (!self) return;
        self->nextCheck_ = {};
        self->check(false);
    });
}

void Updater::check(bool userInitiated) {
    // A request while a check runs only merges its flag: if either request came from the user, the
    // running check's outcome is told.
    if (checking_) {
        userInitiated_ = userInitiated_ || userInitiated;
        return;
    }
    checking_ = true;
    userInitiated_ = userInitiated;
    QPointer<Updater> self(this);
    MainQueue& main = services_.main;
    // The worker captures the shared checker rather than the updater, so the checker stays alive
    // even if the updater is destroyed mid-check.
    task_ = services_.executor.run(TaskPriority::utility, [checker = checker_, self, &main](std::stop_token stop) {
        Result result = run(*checker, stop);
        main.post([self, result = std::move(result)] {
            if (self) self->finish(result);
        });
    });
}

Updater::Result Updater::run(UpdateChecker& checker, std::stop_token stop) {
    try {
        return {checker.checkForUpdates(stop), std::nullopt, false};
    } catch (const HttpError& error) {
        // A cancelled request yields a Result that finish() uses only to reschedule.
        if (error.kind() == HttpError::Kind::cancelled) return {std::nullopt, std::nullopt, true};
        return {std::nullopt, error.message(), false};
    } catch (const Error& error) {
        return {std::nullopt, error.message(), false};
    } catch (const std::exception&) {
        return {std::nullopt, std::string(genericFailure), false};
    }
}

void Updater::finish(const Result& result) {
    checking_ = false;
    task_ = {};
    const bool userInitiated = std::exchange(userInitiated_, false);
    // Every finish reschedules, failed and cancelled ones included, which keeps the cadence. A
    // user check before start() schedules nothing.
    if (started_) scheduleNext(checkInterval);
    if (result.cancelled) return;

    if (result.error) {
        // A check on its own has nobody waiting for it; its failure would only interrupt.
        if (userInitiated) onNotice({Notice::Kind::failed, std::string(failedTitle), *result.error, std::nullopt, true});
        return;
    }
    if (!result.update) {
        if (userInitiated)
            onNotice({Notice::Kind::upToDate, std::string(upToDateTitle), upToDateMessage(checker_->currentVersion()),
                      std::nullopt, true});
        return;
    }
    // Two automatic checks that both find version 2.0 notify once, but a user check that then
    // finds 2.0 notifies again.
    if (!userInitiated && announced_ == result.update->version) return;
    announced_ = result.update->version;
    onNotice({Notice::Kind::updateAvailable, std::string(updateAvailableTitle),
              updateAvailableMessage(result.update->version.text(), checker_->currentVersion()), result.update->link,
              userInitiated});
}

} // namespace kivo
