#pragma once
// The assistant's answer to one ranking question: the commands it picked, best first, and
// what it proposed to search on the web. File ranking reports its results in the same form.
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/WebSearchHit.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

// Several hits of one answer may name the same command id.
struct SemanticHit {
    Command command;
    double probability;  // 0...1, as the service gave it

    friend bool operator==(const SemanticHit&, const SemanticHit&) = default;
};

struct SemanticResult {
    std::string query;               // as asked, not normalised
    std::vector<SemanticHit> hits;   // highest probability first
    double noneProbability;          // that no candidate matches
    std::chrono::duration<double> latency;
    int inputTokens;
    std::optional<WebSearchHit> webSearch;  // its words index WebSearch::words(of: query)

    friend bool operator==(const SemanticResult&, const SemanticResult&) = default;
};

} // namespace kivo
