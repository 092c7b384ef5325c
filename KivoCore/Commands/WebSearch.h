#pragma once
// Turning a query into a web search: the built-in sites, bang words at either end of the
// query, the hit shown for the current query, and the command that opens the search page.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/SearchSite.h"
#include "KivoCore/Commands/WebSearchHit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::WebSearch {

// The twelve built-in sites; their order decides which site a shared bang picks.
const std::vector<SearchSite>& sites();

// The query split at whitespace, empty pieces dropped; hits index this list.
std::vector<std::string> words(std::string_view query);

// The hit's words of the query joined by single spaces; a range past the end takes what is there.
std::string terms(const WebSearchHit& hit, std::string_view query);

// A site named by "!bang" as the first word, or else as the last of at least two words.
std::optional<WebSearchHit> bang(std::string_view query);

// A bang wins; otherwise the assistant's web hit, carried over to the current query when the
// answer is stale (it was given for an earlier query).
std::optional<WebSearchHit> hit(std::string_view query, const std::optional<SemanticResult>& semantic,
                                bool isStale);

// Carries a hit for an earlier query over to the current one while its span still reaches the
// end of what is typed.
std::optional<WebSearchHit> extended(const WebSearchHit& hit, std::string_view earlierQuery,
                                     std::string_view currentQuery);

// Drops the site's own name from the ends of a word range, never below one word.
OvixQuestions::Span trimmed(OvixQuestions::Span range, const std::vector<std::string>& words,
                            const SearchSite& site);

// The command that opens the site's search page for the hit's words, or its home page when
// there are none; absent when no valid address can be made.
std::optional<Command> command(const WebSearchHit& hit, std::string_view query);

} // namespace kivo::WebSearch
