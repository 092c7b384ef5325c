#pragma once
// An HttpClient that reaches no network: it records each request and answers with the replies a
// test queued, in order. Like the real client it refuses every scheme but https before recording.
#include "Platform/HttpClient.h"

#include <deque>
#include <mutex>
#include <variant>
#include <vector>

namespace kivo {

class ScriptedHttpClient final : public HttpClient {
public:
    using Reply = std::variant<HttpResponse, HttpError>;

    void enqueue(HttpResponse response);
    void enqueue(HttpError error);
    // Shorthand for a 200 answer with this body.
    void enqueueBody(std::string_view body, int status = 200);

    std::vector<HttpRequest> requests() const;
    std::size_t pendingReplies() const;

    // With no reply queued, the request fails as a network error.
    HttpResponse send(const HttpRequest& request, std::stop_token stop) override;

private:
    mutable std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<HttpRequest> requests_;
};

} // namespace kivo
