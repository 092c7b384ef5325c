#pragma once
// Asks the assistant which of one fixed list of candidate commands match a typed query. A ranker
// never changes once made, so one ranker may be asked from several threads at once; its calls
// block and belong on worker threads.
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Commands/Command.h"

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class SemanticRanker {
public:
    // Receives intermediate answers on the thread that called rank(), before rank() returns.
    using PartialHandler = std::function<void(const SemanticResult&)>;

    virtual ~SemanticRanker() = default;

    // Asks the service to get ready for questions; reports no failure.
    virtual void warmUp(std::stop_token stop) const = 0;

    // The hits of at least `minimumProbability`, best first, in a result whose `query` is the text
    // asked. Throws BackendError when the service fails and CancellationError once `stop` is
    // requested. An empty handler is allowed.
    virtual SemanticResult rank(const std::string& query, double minimumProbability, std::stop_token stop,
                                const PartialHandler& onPartial) const = 0;

    // How the answers of several requests become one result; shared by every ranker.

    // What one request's answer gave.
    struct Part {
        std::vector<SemanticHit> hits;
        double noneProbability = 0;
        int inputTokens = 0;
        std::optional<WebSearchHit> webSearch;
        friend bool operator==(const Part&, const Part&) = default;
    };

    // Consecutive chunks of `size` (positive), the last one shorter; none for no commands.
    static std::vector<std::vector<Command>> groups(const std::vector<Command>& commands, std::size_t size);
    // The candidates whose key "c<position>" has a probability of at least `atLeast`, in chunk
    // order; keys past the chunk are never read.
    static std::vector<SemanticHit> hits(const std::map<std::string, double>& probabilities,
                                         const std::vector<Command>& chunk, double atLeast);
    // The best hits of all parts (stable, so ties keep the parts' order), the lowest "none", the
    // summed tokens and the first web search proposed.
    static SemanticResult combine(const std::vector<Part>& parts, const std::string& query,
                                  std::chrono::duration<double> latency);
    // The most probable site (the earlier one on a tie) when it reaches the least site
    // probability, searching for the most probable span of the words, "none" winning ties.
    static std::optional<WebSearchHit> webSearch(const std::map<std::string, double>& sites,
                                                 const std::optional<std::map<std::string, double>>& spans,
                                                 const std::vector<std::string>& words);
};

} // namespace kivo
