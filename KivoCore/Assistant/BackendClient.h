#pragma once
// The one component that talks to the assistant service: it builds each request body, signs it
// with the client's Ed25519 key, posts it over HTTPS and reads the reply. Calls block and belong
// on worker threads; several may be in flight at once. The client never retries.
#include "KivoCore/Assistant/AssistantClient.h"
#include "KivoCore/Assistant/BackendAnswer.h"
#include "KivoCore/Assistant/BackendRequest.h"
#include "KivoCore/Assistant/SigningKey.h"
#include "Platform/Clock.h"
#include "Platform/HttpClient.h"
#include "Platform/Url.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// How long a caller of the assistant client waits for each operation; tests shorten them.
struct BackendTimeouts {
    Seconds warmUp{4};
    Seconds commands{8};
    Seconds fileTypes{12};
    Seconds files{12};
};

class BackendClient final : public AssistantClient, public std::enable_shared_from_this<BackendClient> {
public:
    using Timeouts = BackendTimeouts;

    // Throws BackendError "not_configured" when accepts() refuses the base URL, and SigningError
    // when the private key is not 32 bytes. The clock gives request times and answer latencies.
    // `http` must refuse redirects and verify the server (CurlHttpClient does).
    static std::shared_ptr<BackendClient> make(const Url& baseURL, std::span<const std::uint8_t> privateKey,
                                               std::optional<std::string> token, std::shared_ptr<HttpClient> http,
                                               const Clock& clock, Timeouts timeouts = {});
    ~BackendClient() override;

    // https, no user or password, no query or fragment (a bare "?" counts), path empty or "/".
    static bool accepts(const Url& baseURL);

    // Each request uses the token current when it is built; absent or empty sends none.
    void setToken(std::optional<std::string> token);

    // Asks the service to get ready; every failure is dropped. Without a token nothing is sent.
    void warmUp(std::stop_token stop) const;
    // Throws BackendError, AnswerDecodingError, HttpError, or CancellationError once `stop` is
    // requested (then nothing more is sent).
    BackendAnswer commands(std::string_view query, const OvixQuestions::Scope& scope,
                           const std::vector<Command>& candidates, bool includeWebSearch, std::stop_token stop) const;
    BackendAnswer fileTypes(std::string_view query, std::stop_token stop) const;
    // The entries' folders are sent with `homeFolder` shown as "~".
    BackendAnswer files(std::string_view query, const std::vector<FileEntry>& entries, bool classifyIntent,
                        FileSearchInterpretation::RankingMode mode, const std::optional<std::string>& homeFolder,
                        std::stop_token stop) const;

    std::shared_ptr<const SemanticRanker> makeRanker(const OvixQuestions::Scope& scope,
                                                    std::vector<Command> candidates) const override;

    const Clock& clock() const { return clock_; }
    const Url& baseURL() const { return baseURL_; }

private:
    BackendClient(const Url& baseURL, std::span<const std::uint8_t> privateKey, std::optional<std::string> token,
                  std::shared_ptr<HttpClient> http, const Clock& clock, Timeouts timeouts);

    std::optional<std::string> currentToken() const;
    // Signs and posts the body; gives the body of a 2xx reply.
    Bytes send(std::string_view path, const std::string& body, const std::string& token, Seconds timeout,
               std::stop_token stop) const;

    Url baseURL_;
    SigningKey key_;
    std::shared_ptr<HttpClient> http_;
    const Clock& clock_;
    Timeouts timeouts_;
    mutable std::mutex tokenMutex_;
    std::optional<std::string> token_;
};

} // namespace kivo
