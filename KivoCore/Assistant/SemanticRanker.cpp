/*
 * Shared static helpers that turn the service's probability maps into one result. groups splits
 * the candidates into request-sized chunks, and hits maps each chunk's "c<index>" keys back onto
 * its commands. webSearch picks a site and a span of the query's words, and combine merges the
 * per-request parts into one ranked, capped result. Keys hold positions within a chunk, so hits
 * must be given the same chunk the request was built from.
 */
#include "KivoCore/Assistant/SemanticRanker.h"

#include "KivoCore/Commands/WebSearch.h"

#include <algorithm>

namespace kivo {

namespace {

// A key the answer left out counts as probability 0.
double probability(const std::map<std::string, double>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? 0.0 : found->second;
}

} // namespace

std::vector<std::vector<Command>> SemanticRanker::groups(const std::vector<Command>& commands, std::size_t size) {
    std::vector<std::vector<Command>> result;
    // A zero size would never advance start, so it yields no chunks instead.
    if (size == 0) return result;
    for (std::size_t start = 0; start < commands.size(); start += size) {
        // For example, 7 commands with size 3 give the chunks [0,3), [3,6) and [6,7).
        const std::size_t end = std::min(commands.size(), start + size);
        result.emplace_back(commands.begin() + static_cast<std::ptrdiff_t>(start),
                            commands.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return result;
}

std::vector<SemanticHit> SemanticRanker::hits(const std::map<std::string, double>& probabilities,
                                              const std::vector<Command>& chunk, double atLeast) {
    std::vector<SemanticHit> result;
    for (std::size_t index = 0; index < chunk.size(); ++index) {
        // The index is the position inside this chunk, not across all commands, so "c0" names a
        // different command in each chunk.
        const auto found = probabilities.find("c" + std::to_string(index));
        if (found != probabilities.end() && found->second >= atLeast)
            result.push_back(SemanticHit{chunk[index], found->second});
    }
    return result;
}

SemanticResult SemanticRanker::combine(const std::vector<Part>& parts, const std::string& query,
                                       std::chrono::duration<double> latency) {
    // noneProbability starts at 1 so that the min over the parts finds the lowest. With no parts,
    // the result keeps 1, no hits and zero tokens.
    SemanticResult result{query, {}, 1.0, latency, 0, std::nullopt};
    for (const Part& part : parts) {
        result.hits.insert(result.hits.end(), part.hits.begin(), part.hits.end());
        result.noneProbability = std::min(result.noneProbability, part.noneProbability);
        result.inputTokens += part.inputTokens;
        // Only the first part that proposes a search counts; later proposals are dropped.
        if (!result.webSearch) result.webSearch = part.webSearch;
    }
    std::stable_sort(result.hits.begin(), result.hits.end(),
                     [](const SemanticHit& a, const SemanticHit& b) { return a.probability > b.probability; });
    // The cap is applied after sorting, so it keeps the most probable hits across all parts.
    if (result.hits.size() > static_cast<std::size_t>(OvixQuestions::maxSemanticRows))
        result.hits.erase(result.hits.begin() + OvixQuestions::maxSemanticRows, result.hits.end());
    return result;
}

std::optional<WebSearchHit> SemanticRanker::webSearch(const std::map<std::string, double>& sites,
                                                      const std::optional<std::map<std::string, double>>& spans,
                                                      const std::vector<std::string>& words) {
    const SearchSite* best = nullptr;
    double bestProbability = 0;
    for (const SearchSite& site : WebSearch::sites()) {
        const double p = probability(sites, site.id);
        // !best takes the first site even when its probability is 0, and the strict > keeps the
        // earlier site on a tie.
        if (!best || p > bestProbability) {
            best = &site;
            bestProbability = p;
        }
    }
    if (!best || bestProbability < OvixQuestions::minimumSiteProbability) return std::nullopt;

    const int count = static_cast<int>(words.size());
    // Without span probabilities, the search covers every word.
    OvixQuestions::Span range{0, count};
    if (spans) {
        OvixQuestions::Span chosen{0, 0};
        double chosenProbability = probability(*spans, "none");
        for (const OvixQuestions::Span& span : OvixQuestions::spans(count)) {
            const double p = probability(
                *spans, "s" + std::to_string(span.lowerBound) + "_" + std::to_string(span.upperBound - 1));
            if (p > chosenProbability) {
                chosen = span;
                chosenProbability = p;
            }
        }
        // Nothing positive, not even "none", keeps all the words. When "none" wins with a positive
        // probability, the range becomes {0,0}.
        if (chosenProbability > 0) range = chosen;
    }
    return WebSearchHit{*best, WebSearch::trimmed(range, words, *best), bestProbability};
}

} // namespace kivo
