/*
 * Wraps an HTTP client so each usage signal becomes one POST of a compact JSON document to the
 * endpoint. The endpoint is vetted once at construction; initialize stores the app id, namespace
 * and test flag, and signal builds the request and hands it to the dispatcher. One stop source
 * ties every queued or running send to the client's lifetime.
 */
#include "KivoCore/Telemetry/TelemetryClient.h"

#include <nlohmann/json.hpp>

namespace kivo {

namespace {

std::optional<Url> secureEndpoint(std::optional<Url> endpoint) {
    // A plain http URL, or an https one without a host, is rejected and leaves the client
    // unconfigured.
    if (!endpoint || endpoint->scheme() != "https" || endpoint->host().empty()) return std::nullopt;
    return endpoint;
}

std::optional<Url> endpointOf(const Bundle& bundle) {
    std::optional<std::string> text = bundle.infoString(std::string(TelemetryClient::endpointKey));
    if (!text) return std::nullopt;
    return Url::parse(*text);
}

} // namespace

TelemetryClient::TelemetryClient(std::shared_ptr<HttpClient> http, std::optional<Url> endpoint, Dispatcher dispatch)
    : http_(std::move(http)), endpoint_(secureEndpoint(std::move(endpoint))), dispatch_(std::move(dispatch)) {}

TelemetryClient::TelemetryClient(std::shared_ptr<HttpClient> http, const Bundle& bundle, Dispatcher dispatch)
    : TelemetryClient(std::move(http), endpointOf(bundle), std::move(dispatch)) {}

TelemetryClient::~TelemetryClient() { stop_.request_stop(); }

void TelemetryClient::initialize(std::string appID, std::string signalNamespace, bool testMode) {
    if (!endpoint_) return;
    // Without an endpoint the configuration stays empty, which makes signal drop everything.
    configuration_ = Configuration{std::move(appID), std::move(signalNamespace), testMode};
}

void TelemetryClient::signal(const std::string& name, const Parameters& parameters) {
    if (!endpoint_ || !configuration_ || !http_ || !dispatch_) return;

    nlohmann::json document = {
        {"appID", configuration_->appID},
        {"namespace", configuration_->signalNamespace},
        {"testMode", configuration_->testMode},
        {"signal", name},
        {"parameters", parameters},
    };
    HttpRequest request{.method = "POST",
                        .url = *endpoint_,
                        .headers = {{"Content-Type", "application/json"}},
                        .body = bytesOf(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
                        .timeout = sendTimeout};
    // The work item owns all it touches, so it may run after this client is gone.
    dispatch_([http = http_, request = std::move(request), stop = stop_.get_token()] {
        // The stop check lets work queued before the client's destruction skip the send; any
        // exception from send is swallowed.
        if (stop.stop_requested()) return;
        try {
            http->send(request, stop);
        } catch (const std::exception&) {
        }
    });
}

} // namespace kivo
