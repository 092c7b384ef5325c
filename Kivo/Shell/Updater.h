#pragma once
// Kivo's updater: exists only when the bundle names an update feed, reads that feed off the main
// thread now and then and when the user asks, and tells the user of a newer version. It never
// downloads, installs or runs anything; the notice only points at the release. Main thread only.
#include "Kivo/Async/Executor.h"
#include "Kivo/Async/MainQueue.h"
#include "KivoCore/Updates/UpdateChecker.h"
#include "Platform/Bundle.h"
#include "Platform/HttpClient.h"
#include "Platform/Scheduler.h"
#include "Platform/Url.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class Updater final : public QObject {
public:
    struct Services {
        Executor& executor;
        MainQueue& main;
        Scheduler& scheduler;
    };

    // What the user is told after a check.
    struct Notice {
        enum class Kind { updateAvailable, upToDate, failed };

        Kind kind = Kind::upToDate;
        std::string title;
        std::string message;
        // The release's page, always https; only with an update.
        std::optional<Url> link;
        // The user asked for this check; otherwise it ran on its own.
        bool userInitiated = false;

        friend bool operator==(const Notice&, const Notice&) = default;
    };

    static constexpr std::string_view updateAvailableTitle = "A new version of Kivo is available";
    static constexpr std::string_view upToDateTitle = "You’re up to date";
    static constexpr std::string_view failedTitle = "Couldn’t check for updates";

    // The first check on its own comes a while after launch, so it never slows the start.
    static constexpr Seconds firstCheckDelay{60.0};
    static constexpr Seconds checkInterval{24.0 * 60 * 60};

    // None when the bundle names no update feed: then Kivo offers no update check anywhere.
    static std::unique_ptr<Updater> fromBundle(const Bundle& bundle, std::shared_ptr<HttpClient> http,
                                               Services services);

    // The services must outlive the updater; the main queue also the executor's work, since a
    // check that was cancelled may still be finishing.
    Updater(std::unique_ptr<UpdateChecker> checker, Services services, QObject* parent = nullptr);
    // Cancels a running check and the next scheduled one.
    ~Updater() override;

    // Called on the main thread with every notice the user should see.
    std::function<void(const Notice&)> onNotice = [](const Notice&) {};

    // Starts the checks on its own: the first after firstCheckDelay, then every checkInterval.
    void start();
    // A check the user asked for, from the status menu or the settings window: every outcome is
    // told. While a check already runs, that one is told instead of starting another.
    void checkForUpdates();

    bool isChecking() const { return checking_; }

    static std::string updateAvailableMessage(const std::string& newVersion, const std::string& currentVersion);
    static std::string upToDateMessage(const std::string& currentVersion);

private:
    struct Result {
        std::optional<UpdateChecker::AvailableUpdate> update;
        std::optional<std::string> error;
        bool cancelled = false;
    };
    static Result run(UpdateChecker& checker, std::stop_token stop);

    void check(bool userInitiated);
    void scheduleNext(Seconds delay);
    void finish(const Result& result);

    std::shared_ptr<UpdateChecker> checker_;
    Services services_;
    TaskHandle task_;
    Scheduler::Token nextCheck_;
    bool started_ = false;
    bool checking_ = false;
    bool userInitiated_ = false;
    // A version found by a check on its own is told once; the user's own checks always tell.
    std::optional<AppVersion> announced_;
};

} // namespace kivo
