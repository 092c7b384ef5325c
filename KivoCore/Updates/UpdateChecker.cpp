#include "KivoCore/Updates/UpdateChecker.h"

#include "KivoCore/Updates/UpdateError.h"

namespace kivo {

std::unique_ptr<UpdateChecker> UpdateChecker::fromBundle(const Bundle& bundle, std::shared_ptr<HttpClient> http) {
    if (!bundle.infoValue(std::string(feedURLKey))) return nullptr;
    return std::make_unique<UpdateChecker>(bundle.infoString(std::string(feedURLKey)).value_or(""),
                                           bundle.infoString(std::string(versionKey)).value_or(""), std::move(http));
}

UpdateChecker::UpdateChecker(std::string feedURL, std::string currentVersion, std::shared_ptr<HttpClient> http)
    : feedURL_(std::move(feedURL)), currentVersion_(std::move(currentVersion)), http_(std::move(http)) {}

std::optional<UpdateChecker::AvailableUpdate> UpdateChecker::checkForUpdates(std::stop_token stop) {
    std::optional<Url> feed = Url::parse(feedURL_);
    if (!feed || feed->scheme() != "https" || feed->host().empty()) throw UpdateError(UpdateError::Kind::feedNotHttps);
    std::optional<AppVersion> current = AppVersion::parse(currentVersion_);
    if (!current) throw UpdateError(UpdateError::Kind::unknownCurrentVersion);

    HttpRequest request{.method = "GET",
                        .url = *feed,
                        .headers = {{"Accept", "application/rss+xml, application/xml;q=0.9, text/xml;q=0.8"}},
                        .timeout = checkTimeout};
    HttpResponse response = http_->send(request, stop);
    if (response.status < 200 || response.status >= 300) throw UpdateError(UpdateError::Kind::badStatus, response.status);

    std::optional<AvailableUpdate> newest = UpdateFeed::parse(stringOf(response.body)).newest();
    if (!newest || newest->version <= *current) return std::nullopt;
    onUpdateAvailable(*newest);
    return newest;
}

} // namespace kivo
