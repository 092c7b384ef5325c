#pragma once
// HttpClient over libcurl. Only https is spoken; the peer's certificate and host name are always
// verified (against the system's authorities, or only the given CA file); redirects are refused;
// the answer is capped in size so that a hostile server cannot exhaust memory.
#include "Platform/HttpClient.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace kivo {

class CurlHttpClient final : public HttpClient {
public:
    static constexpr std::size_t defaultMaxResponseBytes = 16 * 1024 * 1024;

    // With a CA file, the system's authorities are not trusted: tests hand in their own.
    explicit CurlHttpClient(std::optional<std::filesystem::path> caFile = std::nullopt,
                            std::size_t maxResponseBytes = defaultMaxResponseBytes);

    // Safe to call from several threads at once: each call has its own curl handles.
    HttpResponse send(const HttpRequest& request, std::stop_token stop) override;

private:
    std::optional<std::filesystem::path> caFile_;
    std::size_t maxResponseBytes_;
};

} // namespace kivo
