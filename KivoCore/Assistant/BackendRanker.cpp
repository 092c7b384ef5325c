/*
 * Ranks one fixed candidate list through the backend client. The constructor splits the list into
 * groups of at most maxOptionsPerRequest. Rank turns each group's answer into a Part, and combine
 * merges the parts with the elapsed time. A single group is asked on the calling thread; several
 * groups each get a jthread, and all of those threads share one stop source.
 */
#include "KivoCore/Assistant/BackendRanker.h"

#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Commands/WebSearch.h"
#include "Platform/CancellationError.h"

#include <exception>
#include <mutex>
#include <thread>

namespace kivo {

BackendRanker::BackendRanker(std::shared_ptr<const BackendClient> client, OvixQuestions::Scope scope,
                             const std::vector<Command>& candidates)
    : client_(std::move(client)),
      scope_(std::move(scope)),
      requests_(groups(candidates, static_cast<std::size_t>(OvixQuestions::maxOptionsPerRequest))) {}

void BackendRanker::warmUp(std::stop_token stop) const { client_->warmUp(stop); }

SemanticRanker::Part BackendRanker::ask(std::size_t chunk, const std::string& query,
                                        const std::vector<std::string>& words, double atLeast,
                                        std::stop_token stop) const {
    const std::vector<Command>& candidates = requests_[chunk];
    // Only chunk 0 sets includeWebSearch, so a rank gets at most one web-search answer.
    const BackendAnswer answer = client_->commands(query, scope_, candidates, chunk == 0, stop);
    Part part;
    part.hits = hits(answer.probabilities, candidates, atLeast);
    const auto none = answer.probabilities.find("none");
    // An answer without a "none" entry counts as probability 0 that nothing matches.
    part.noneProbability = none == answer.probabilities.end() ? 0.0 : none->second;
    part.inputTokens = answer.usage.inputTokens;
    if (answer.webSearch)
        part.webSearch = webSearch(answer.webSearch->siteProbabilities, answer.webSearch->termProbabilities, words);
    return part;
}

SemanticResult BackendRanker::rank(const std::string& query, double minimumProbability, std::stop_token stop,
                                   const PartialHandler&) const {
    const auto start = client_->clock().now();
    const std::vector<std::string> words = WebSearch::words(query);
    const auto finish = [&](const std::vector<Part>& parts) {
        return combine(parts, query, client_->clock().now() - start);
    };
    // A single chunk needs no threads; it runs under the caller's own stop token.
    if (requests_.size() == 1) return finish({ask(0, query, words, minimumProbability, stop)});

    // One thread per chunk under a shared stop source: the caller's stop and the first failure
    // both end every request still in flight.
    std::stop_source group;
    // Lives until rank returns, so a caller's stop while threads run reaches every child; a stop
    // already requested runs the callback at once.
    std::stop_callback forward(stop, [&group] { group.request_stop(); });
    std::mutex mutex;
    std::vector<Part> parts;
    std::exception_ptr firstError;
    {
        // Leaving this block joins every jthread, so parts and firstError are complete before they
        // are read below.
        std::vector<std::jthread> children;
        children.reserve(requests_.size());
        for (std::size_t chunk = 0; chunk < requests_.size(); ++chunk)
            children.emplace_back([&, chunk] {
                try {
                    Part part = ask(chunk, query, words, minimumProbability, group.get_token());
                    std::lock_guard lock(mutex);
                    // Parts are appended in completion order, not chunk order.
                    parts.push_back(std::move(part));
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!firstError) firstError = std::current_exception();
                    group.request_stop();
                }
            });
    }
    // A caller's stop wins over a recorded error, which may itself be the cancellation that stop
    // caused.
    if (stop.stop_requested()) throw CancellationError();
    if (firstError) std::rethrow_exception(firstError);
    return finish(parts);
}

} // namespace kivo
