// The ranked pass of the file ranking: batches in flight together, merged as they finish, each
// growing result handed to the caller before the next batch is merged.
#include "KivoCore/Files/FileRanker.h"

#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "Platform/CancellationError.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace kivo {

namespace {

struct BatchOutcome {
    std::vector<SemanticHit> hits;
    int inputTokens = 0;
    std::exception_ptr error;
};

// Ends every batch still in flight and waits for it, however the merge is left.
struct BatchThreads {
    std::stop_source& stop;
    std::vector<std::jthread> threads;
    ~BatchThreads() {
        stop.request_stop();
        for (auto& thread : threads)
            if (thread.joinable()) thread.join();
    }
};

} // namespace

// Reads the query with the assistant once, gathers candidates from that reading, then either
// returns them all at 1.0 or scores them in batches on their own threads; the "none" probability
// and the token count of that first answer go into every result.
SemanticResult FileRanker::rank(const std::string& query, std::stop_token stop, const UpdateHandler& onUpdate) const {
    if (stop.stop_requested()) throw CancellationError();
    const Clock& clock = client_->clock();
    const auto start = clock.now();

    const BackendAnswer answer = client_->fileTypes(query, stop);
    if (stop.stop_requested()) throw CancellationError();
    const auto none = answer.probabilities.find("none");
    // A reading without a "none" key counts as 0.0.
    const double noneProbability = none == answer.probabilities.end() ? 0.0 : none->second;
    int inputTokens = answer.usage.inputTokens;

    const std::vector<FileEntry> found = candidates(query, answer, stop);
    if (stop.stop_requested()) throw CancellationError();

    // Captures inputTokens by reference, so each result counts the tokens of the batches merged so
    // far, and measures the elapsed time anew at each call.
    const auto result = [&](std::vector<SemanticHit> hits) {
        order(hits);
        return SemanticResult{query, std::move(hits), noneProbability, clock.now() - start, inputTokens, std::nullopt};
    };

    // A reading that needs no ranking gives every candidate 1.0 and a single update; without a
    // reading, the candidates are ranked.
    if (answer.interpretation && !answer.interpretation->requiresRanking) {
        std::vector<SemanticHit> hits;
        hits.reserve(found.size());
        for (const FileEntry& entry : found) hits.push_back({Command(entry, index_->homeFolder()), 1.0});
        SemanticResult whole = result(std::move(hits));
        if (onUpdate) onUpdate(whole);
        return whole;
    }

    const auto mode =
        answer.interpretation ? answer.interpretation->rankingMode : FileSearchInterpretation::RankingMode::standard;
    // Batches keep candidate order; with a batch size of 4, ten candidates give batches of 4, 4
    // and 2.
    const std::vector<std::vector<FileEntry>> batches =
        groups(found, static_cast<std::size_t>(OvixQuestions::filesPerRequest));

    // The caller's stop and leaving the merge both end the batches still in flight.
    std::stop_source group;
    std::stop_callback forward(stop, [&group] { group.request_stop(); });
    std::mutex mutex;
    std::condition_variable_any finished;
    std::deque<BatchOutcome> outcomes;
    // Declared after the mutex, queue and condition it uses, so it is destroyed first: the batches
    // are stopped and joined before that state goes away.
    BatchThreads threads{group, {}};
    threads.threads.reserve(batches.size());
    for (const auto& batch : batches)
        threads.threads.emplace_back([&, token = group.get_token()] {
            BatchOutcome outcome;
            try {
                if (token.stop_requested()) throw CancellationError();
                const BackendAnswer scored = client_->files(query, batch, false, mode, index_->homeFolder(), token);
                outcome.hits = hits(scored.probabilities, batch, scored.candidateKinds, index_->homeFolder());
                outcome.inputTokens = scored.usage.inputTokens;
            } catch (...) {
                outcome.error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                outcomes.push_back(std::move(outcome));
            }
            finished.notify_all();
        });

    std::vector<SemanticHit> collected;
    // Outcomes are merged in the order they finish, not batch order; `order` sorts each result, so
    // the final order does not depend on timing.
    for (std::size_t merged = 0; merged < batches.size(); ++merged) {
        BatchOutcome outcome;
        {
            std::unique_lock lock(mutex);
            // The wait ends early, returning false, when the caller's stop is requested before any
            // outcome arrives.
            if (!finished.wait(lock, stop, [&] { return !outcomes.empty(); })) throw CancellationError();
            outcome = std::move(outcomes.front());
            outcomes.pop_front();
        }
        if (stop.stop_requested()) throw CancellationError();
        // The first failure to finish ends the ranking; leaving here runs ~BatchThreads, which
        // stops and joins the rest.
        if (outcome.error) std::rethrow_exception(outcome.error);
        collected.insert(collected.end(), std::make_move_iterator(outcome.hits.begin()),
                         std::make_move_iterator(outcome.hits.end()));
        inputTokens += outcome.inputTokens;
        // The handler runs on this thread, so no further outcome is merged until it returns.
        if (onUpdate) onUpdate(result(collected));
    }
    if (stop.stop_requested()) throw CancellationError();
    return result(std::move(collected));
}

} // namespace kivo
