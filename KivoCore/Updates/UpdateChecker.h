#pragma once
// Looks for a newer Kivo in the update feed the bundle names, and tells of it through a
// callback. It only reads the feed: nothing is downloaded, installed or run.
#include "KivoCore/Updates/AppVersion.h"
#include "KivoCore/Updates/UpdateFeed.h"
#include "Platform/Bundle.h"
#include "Platform/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace kivo {

class UpdateChecker {
public:
    using AvailableUpdate = UpdateFeed::Item;

    // The information-dictionary key of the feed address; its presence alone decides that
    // Kivo has an updater.
    static constexpr std::string_view feedURLKey = "KivoUpdateFeedURL";
    static constexpr std::string_view versionKey = "CFBundleShortVersionString";
    static constexpr Seconds checkTimeout{30.0};

    // None when the bundle has no value under the feed key. Any value makes a checker; one that
    // is not an https address makes every check fail without sending anything.
    static std::unique_ptr<UpdateChecker> fromBundle(const Bundle& bundle, std::shared_ptr<HttpClient> http);

    UpdateChecker(std::string feedURL, std::string currentVersion, std::shared_ptr<HttpClient> http);

    // Called on the checking thread, only for a version newer than the running one.
    std::function<void(const AvailableUpdate&)> onUpdateAvailable = [](const AvailableUpdate&) {};

    // Blocks while the feed is read. Gives the newer release, or none when Kivo is up to date.
    // Throws UpdateError, or HttpError for transport failures and cancellation.
    std::optional<AvailableUpdate> checkForUpdates(std::stop_token stop);

    const std::string& feedURL() const { return feedURL_; }
    const std::string& currentVersion() const { return currentVersion_; }

private:
    std::string feedURL_;
    std::string currentVersion_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace kivo
