/*
 * Replies leave the front of the queue in the order they were enqueued, one for each send, and
 * each accepted request is recorded before its reply is taken.
 */
#include "Platform/Memory/ScriptedHttpClient.h"

namespace kivo {

void ScriptedHttpClient::enqueue(HttpResponse response) {
    std::lock_guard lock(mutex_);
    replies_.emplace_back(std::move(response));
}

void ScriptedHttpClient::enqueue(HttpError error) {
    std::lock_guard lock(mutex_);
    replies_.emplace_back(std::move(error));
}

void ScriptedHttpClient::enqueueBody(std::string_view body, int status) {
    enqueue(HttpResponse{status, {}, bytesOf(body)});
}

std::vector<HttpRequest> ScriptedHttpClient::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedHttpClient::pendingReplies() const {
    std::lock_guard lock(mutex_);
    return replies_.size();
}

HttpResponse ScriptedHttpClient::send(const HttpRequest& request, std::stop_token stop) {
    // Non-https and already-cancelled requests throw before they are recorded, so they neither
    // show in requests() nor use up a reply.
    if (request.url.scheme() != "https") throw HttpError(HttpError::Kind::notHttps);
    if (stop.stop_requested()) throw HttpError(HttpError::Kind::cancelled);
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    // The request stays recorded even when no reply is left.
    if (replies_.empty()) throw HttpError(HttpError::Kind::network, "no scripted reply");
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    // Unlocked before throwing or returning the reply.
    lock.unlock();
    if (auto* error = std::get_if<HttpError>(&reply)) throw *error;
    return std::get<HttpResponse>(std::move(reply));
}

} // namespace kivo
