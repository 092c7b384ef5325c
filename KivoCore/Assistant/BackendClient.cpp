/*
 * Posts signed JSON requests to the assistant service and decodes the answers. Each public call
 * builds its body with BackendRequest, copies the current token under tokenMutex_, checks the stop
 * token, then hands everything to send. Send stamps a millisecond timestamp and a random nonce,
 * signs them with the path, body and token, and posts through the HttpClient. BackendReply turns a
 * non-2xx status into a BackendError. Token copies are zeroed when each call unwinds, and the
 * stored token is zeroed when it is replaced or the client is destroyed.
 */
#include "KivoCore/Assistant/BackendClient.h"

#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Assistant/BackendRanker.h"
#include "KivoCore/Assistant/BackendReply.h"
#include "KivoCore/Assistant/RequestSignature.h"
#include "Platform/CancellationError.h"
#include "Platform/Uuid.h"

#include <sodium.h>

#include <chrono>

namespace kivo {

namespace {

// Overwrites the characters with zeros before clear(), which only sets the length to zero.
void wipe(std::string& secret) {
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

void wipe(std::optional<std::string>& secret) {
    if (secret) wipe(*secret);
    secret.reset();
}

// Wipes the copies of the token a request needed once it is done with them.
struct TokenCopies {
    std::string token;
    HttpRequest* request = nullptr;
    // Runs when the owning call unwinds, normally or by exception. It zeroes the token copy and,
    // when request is set, the value of every Authorization header in place.
    ~TokenCopies() {
        wipe(token);
        if (!request) return;
        for (const auto& [name, value] : request->headers.fields())
            if (HttpHeaders::sameName(name, "Authorization")) {
                auto& text = const_cast<std::string&>(value);
                sodium_memzero(text.data(), text.size());
            }
    }
};

} // namespace

// The constructor is private and a shared_ptr is returned because makeRanker calls
// shared_from_this, which needs the client to be owned by one.
std::shared_ptr<BackendClient> BackendClient::make(const Url& baseURL, std::span<const std::uint8_t> privateKey,
                                                   std::optional<std::string> token, std::shared_ptr<HttpClient> http,
                                                   const Clock& clock, Timeouts timeouts) {
    return std::shared_ptr<BackendClient>(
        new BackendClient(baseURL, privateKey, std::move(token), std::move(http), clock, timeouts));
}

// The base URL check throws during member initialisation, so a refused URL never yields a client.
BackendClient::BackendClient(const Url& baseURL, std::span<const std::uint8_t> privateKey,
                             std::optional<std::string> token, std::shared_ptr<HttpClient> http, const Clock& clock,
                             Timeouts timeouts)
    : baseURL_(accepts(baseURL) ? baseURL : throw BackendError("not_configured")),
      key_(privateKey),
      http_(std::move(http)),
      clock_(clock),
      timeouts_(timeouts),
      token_(std::move(token)) {}

BackendClient::~BackendClient() { wipe(token_); }

bool BackendClient::accepts(const Url& baseURL) {
    if (baseURL.scheme() != "https") return false;
    if (baseURL.query() || baseURL.fragment()) return false;
    const std::string path = baseURL.encodedPath();
    if (!path.empty() && path != "/") return false;
    // A user or password sits before an "@" in the authority.
    const std::string specifier = baseURL.resourceSpecifier();
    if (!specifier.starts_with("//")) return false;
    // When none of "/?#" follows, find_first_of gives npos and substr takes the rest of the
    // specifier; "//h/x" gives the authority "h".
    const std::string authority = specifier.substr(2, specifier.find_first_of("/?#", 2) - 2);
    return authority.find('@') == std::string::npos;
}

void BackendClient::setToken(std::optional<std::string> token) {
    std::lock_guard lock(tokenMutex_);
    wipe(token_);
    token_ = std::move(token);
}

std::optional<std::string> BackendClient::currentToken() const {
    std::lock_guard lock(tokenMutex_);
    return token_;
}

void BackendClient::warmUp(std::stop_token stop) const {
    // A plain string, not an optional copy: GCC's flow analysis took the optional's wipe for a
    // read of an uninitialised string.
    TokenCopies copies;
    {
        std::lock_guard lock(tokenMutex_);
        // An absent token returns without sending; a present but empty token still sends, only
        // without an Authorization header.
        if (!token_) return;
        copies.token = *token_;
    }
    try {
        // The answer ("warmed") is read by no one, so only the exchange matters.
        send(BackendRequest::warmUpPath, BackendRequest::warmUp(), copies.token, timeouts_.warmUp, stop);
    } catch (const std::exception&) {
    }
}

BackendAnswer BackendClient::commands(std::string_view query, const OvixQuestions::Scope& scope,
                                      const std::vector<Command>& candidates, bool includeWebSearch,
                                      std::stop_token stop) const {
    const std::string body = BackendRequest::commands(query, scope, candidates, includeWebSearch);
    // An absent token becomes empty, which send takes as no Authorization header.
    TokenCopies copies{currentToken().value_or(""), nullptr};
    // Checked after the body is built and before anything is sent, so a stop requested by now
    // costs no request.
    if (stop.stop_requested()) throw CancellationError();
    return BackendAnswer::decode(stringOf(send(BackendRequest::commandsPath, body, copies.token, timeouts_.commands, stop)));
}

BackendAnswer BackendClient::fileTypes(std::string_view query, std::stop_token stop) const {
    TokenCopies copies{currentToken().value_or(""), nullptr};
    if (stop.stop_requested()) throw CancellationError();
    return BackendAnswer::decode(stringOf(
        send(BackendRequest::fileTypesPath, BackendRequest::fileTypes(query), copies.token, timeouts_.fileTypes, stop)));
}

BackendAnswer BackendClient::files(std::string_view query, const std::vector<FileEntry>& entries, bool classifyIntent,
                                   FileSearchInterpretation::RankingMode mode,
                                   const std::optional<std::string>& homeFolder, std::stop_token stop) const {
    const std::string body = BackendRequest::files(query, entries, classifyIntent, mode, homeFolder);
    TokenCopies copies{currentToken().value_or(""), nullptr};
    if (stop.stop_requested()) throw CancellationError();
    return BackendAnswer::decode(stringOf(send(BackendRequest::filesPath, body, copies.token, timeouts_.files, stop)));
}

Bytes BackendClient::send(std::string_view path, const std::string& body, const std::string& token, Seconds timeout,
                          std::stop_token stop) const {
    using namespace std::chrono;
    const auto since1970 = duration_cast<milliseconds>(clock_.wallNow().time_since_epoch());
    const std::string timestamp = std::to_string(static_cast<std::int64_t>(since1970.count()));
    const std::string nonce = Uuid::random().string();
    const Bytes bytes = bytesOf(body);
    // The bytes signed here are the same bytes posted as the body, tied to this path, timestamp,
    // nonce and token.
    const std::string signedString = RequestSignature::signedString(path, timestamp, nonce, bytes, token);

    // The base URL's path is empty or "/", so the request path is exactly `path`.
    std::string address = baseURL_.string();
    if (address.ends_with('/')) address.pop_back();
    const std::optional<Url> url = Url::parse(address + std::string(path));
    if (!url) throw BackendError("not_configured");

    HttpRequest request{.method = "POST", .url = *url, .headers = {}, .body = bytes, .timeout = timeout};
    // Declared after request so it is destroyed first: the Authorization header is zeroed while
    // the request still exists, on return or on a throw from http_->send.
    TokenCopies copies{{}, &request};
    request.headers.add("Content-Type", "application/json");
    if (!token.empty()) request.headers.add("Authorization", "Bearer " + token);
    request.headers.add("x-kivo-timestamp", timestamp);
    request.headers.add("x-kivo-nonce", nonce);
    request.headers.add("x-kivo-signature", RequestSignature::signature(key_, signedString));

    HttpResponse response;
    try {
        response = http_->send(request, stop);
    } catch (const HttpError& error) {
        // A cancelled transfer becomes CancellationError; every other HttpError is rethrown
        // unchanged.
        if (error.kind() == HttpError::Kind::cancelled) throw CancellationError();
        throw;
    }
    return BackendReply::answerBody(response);
}

std::shared_ptr<const SemanticRanker> BackendClient::makeRanker(const OvixQuestions::Scope& scope,
                                                               std::vector<Command> candidates) const {
    return std::make_shared<BackendRanker>(shared_from_this(), scope, std::move(candidates));
}

} // namespace kivo
