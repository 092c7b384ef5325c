#pragma once
// Our usage-analytics client: each signal goes to the configured endpoint as one small JSON
// document over HTTPS, sent off the caller's thread. No service address is built in: without
// an endpoint the client keeps nothing and sends nothing. Call it from one thread only.
#include "Platform/Bundle.h"
#include "Platform/HttpClient.h"
#include "Platform/Url.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace kivo {

class TelemetryClient {
public:
    using Parameters = std::map<std::string, std::string>;
    // Runs a work item on some thread other than the caller's.
    using Dispatcher = std::function<void(std::function<void()>)>;

    // The information-dictionary key that holds the endpoint, an https URL.
    static constexpr std::string_view endpointKey = "KivoTelemetryEndpoint";
    static constexpr Seconds sendTimeout{10.0};

    // Any endpoint that is not an https URL with a host counts as none.
    TelemetryClient(std::shared_ptr<HttpClient> http, std::optional<Url> endpoint, Dispatcher dispatch);
    // The endpoint from the bundle's information dictionary.
    TelemetryClient(std::shared_ptr<HttpClient> http, const Bundle& bundle, Dispatcher dispatch);
    // Sends still in flight are cancelled; queued ones find the stop request and drop out.
    ~TelemetryClient();
    TelemetryClient(const TelemetryClient&) = delete;
    TelemetryClient& operator=(const TelemetryClient&) = delete;

    bool isConfigured() const { return endpoint_.has_value(); }

    // Until this is called, signals are dropped.
    void initialize(std::string appID, std::string signalNamespace, bool testMode);
    // Delivery failures are dropped: usage signals are never worth bothering the user about.
    void signal(const std::string& name, const Parameters& parameters);

private:
    struct Configuration {
        std::string appID;
        std::string signalNamespace;
        bool testMode = false;
    };

    std::shared_ptr<HttpClient> http_;
    std::optional<Url> endpoint_;
    Dispatcher dispatch_;
    std::optional<Configuration> configuration_;
    std::stop_source stop_;
};

} // namespace kivo
