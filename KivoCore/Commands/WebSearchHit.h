#pragma once
// A web search proposed for a query: the site, which of the query's words to search for, and
// the assistant's probability when the assistant proposed it rather than a bang.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Commands/SearchSite.h"

#include <optional>

namespace kivo {

struct WebSearchHit {
    SearchSite site;
    OvixQuestions::Span words;  // indexes into WebSearch::words(of the query)
    std::optional<double> probability;

    friend bool operator==(const WebSearchHit&, const WebSearchHit&) = default;
};

} // namespace kivo
