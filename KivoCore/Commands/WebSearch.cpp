/*
 * Holds the built-in table of search sites and turns a query into a web search. A leading or
 * trailing bang word picks a site directly. Otherwise the assistant's web hit is used, and a stale
 * hit is stretched over words typed since. Spans are half-open ranges of whitespace-separated word
 * positions, from which `terms` rejoins the search words. `command` then fills the site's template
 * with the percent-encoded terms, or opens the home page when there are none.
 */
#include "KivoCore/Commands/WebSearch.h"

#include "Platform/Text.h"
#include "Platform/Url.h"

#include <algorithm>

namespace kivo::WebSearch {

namespace {

using OvixQuestions::Span;

// The table's bangs are lowercase, because a lookup lowercases only the typed word. When two sites
// share a bang, the earlier one wins.
std::vector<SearchSite> makeSites() {
    return {
        {"google", "Google", {"g", "google"},
         "a general web search. Also the choice when the user asks to search the web or to look something up "
         "online and names no site",
         "https://www.google.com/search?q={terms}", "https://www.google.com/"},
        {"duckduckgo", "DuckDuckGo", {"ddg", "duckduckgo"},
         "a private web search. Only when the user names DuckDuckGo or DDG", "https://duckduckgo.com/?q={terms}",
         "https://duckduckgo.com/"},
        {"youtube", "YouTube", {"yt", "youtube"}, "videos, tutorials to watch, music videos, channels",
         "https://www.youtube.com/results?search_query={terms}", "https://www.youtube.com/"},
        {"wikipedia", "Wikipedia", {"w", "wiki", "wikipedia"},
         "encyclopedia articles about people, places, history, and concepts",
         "https://en.wikipedia.org/w/index.php?search={terms}", "https://en.wikipedia.org/"},
        {"github", "GitHub", {"gh", "github"}, "source code repositories, open source projects, and developers",
         "https://github.com/search?q={terms}", "https://github.com/"},
        {"stackoverflow", "Stack Overflow", {"so", "stackoverflow"}, "programming questions and answers",
         "https://stackoverflow.com/search?q={terms}", "https://stackoverflow.com/"},
        {"amazon", "Amazon", {"a", "amazon"}, "products to buy", "https://www.amazon.com/s?k={terms}",
         "https://www.amazon.com/"},
        {"reddit", "Reddit", {"r", "reddit"}, "discussions, communities, and opinions of people",
         "https://www.reddit.com/search/?q={terms}", "https://www.reddit.com/"},
        {"maps", "Google Maps", {"gm", "maps"}, "places, addresses, directions, and businesses nearby",
         "https://www.google.com/maps/search/{terms}", "https://www.google.com/maps"},
        {"x", "X", {"x", "tw", "twitter"}, "posts and accounts. The site that was Twitter",
         "https://x.com/search?q={terms}", "https://x.com/"},
        {"imdb", "IMDb", {"imdb"}, "movies, series, and actors", "https://www.imdb.com/find/?q={terms}",
         "https://www.imdb.com/"},
        {"spotify", "Spotify", {"sp", "spotify"}, "songs, albums, artists, and podcasts to listen to",
         "https://open.spotify.com/search/{terms}", "https://open.spotify.com/"},
    };
}

std::optional<SearchSite> siteForBang(std::string_view word) {
    // Requires "!" followed by at least one character, so a bare "!" picks no site; "!YT" is read
    // as "yt".
    if (word.size() < 2 || word.front() != '!') return std::nullopt;
    const std::string bang = text::lowercased(word.substr(1));
    for (const auto& site : sites())
        for (const auto& candidate : site.bangs)
            if (candidate == bang) return site;
    return std::nullopt;
}

// Returned as int so it compares directly with the int span bounds.
int count(const std::vector<std::string>& words) { return static_cast<int>(words.size()); }

// A word names a site when it equals the site id or the lowercased display name; a two-word name
// can therefore match only through its id.
bool namesSite(std::string_view word, const SearchSite& site) {
    const std::string lowered = text::lowercased(word);
    return lowered == site.id || lowered == text::lowercased(site.name);
}

std::string replacingAll(std::string text, std::string_view placeholder, std::string_view replacement) {
    // The search resumes after the inserted text, so a replacement that contains the placeholder
    // is not expanded again and the loop ends.
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + replacement.size()))
        text.replace(at, placeholder.size(), replacement);
    return text;
}

} // namespace

const std::vector<SearchSite>& sites() {
    // Built once, on the first call; the initialization of a function-local static is thread-safe
    // in C++11 and later.
    static const std::vector<SearchSite> table = makeSites();
    return table;
}

std::vector<std::string> words(std::string_view query) { return text::whitespaceSeparated(query); }

std::string terms(const WebSearchHit& hit, std::string_view query) {
    const auto all = words(query);
    // Both bounds are clamped into [0, word count], so a span past the end reads no missing word.
    // For "!yt cats dogs" with span {1, 3} this gives "cats dogs". When upper is not above lower,
    // the result is empty, and words are rejoined with single spaces.
    const int lower = std::clamp(hit.words.lowerBound, 0, count(all));
    const int upper = std::clamp(hit.words.upperBound, 0, count(all));
    std::string joined;
    for (int i = lower; i < upper; ++i) {
        if (i > lower) joined += ' ';
        joined += all[static_cast<std::size_t>(i)];
    }
    return joined;
}

std::optional<WebSearchHit> bang(std::string_view query) {
    const auto all = words(query);
    if (all.empty()) return std::nullopt;
    // A leading bang takes all the words after it, so "!w rome" searches "rome" and a lone "!g"
    // gets the empty span {1, 1} and opens the home page. A trailing bang is tried only with two
    // or more words and only when the first word is not a bang.
    if (auto site = siteForBang(all.front())) return WebSearchHit{std::move(*site), {1, count(all)}, std::nullopt};
    if (all.size() >= 2)
        if (auto site = siteForBang(all.back()))
            return WebSearchHit{std::move(*site), {0, count(all) - 1}, std::nullopt};
    return std::nullopt;
}

std::optional<WebSearchHit> hit(std::string_view query, const std::optional<SemanticResult>& semantic,
                                bool isStale) {
    // A typed bang always wins over the assistant's answer.
    if (auto found = bang(query)) return found;
    if (!semantic || !semantic->webSearch) return std::nullopt;
    // A fresh answer is used as it is; a stale one only through `extended`.
    if (!isStale) return semantic->webSearch;
    return extended(*semantic->webSearch, semantic->query, query);
}

std::optional<WebSearchHit> extended(const WebSearchHit& hit, std::string_view earlierQuery,
                                     std::string_view currentQuery) {
    // An empty span is never extended.
    if (hit.words.lowerBound >= hit.words.upperBound) return std::nullopt;
    const int earlierCount = count(words(earlierQuery));
    const int currentCount = count(words(currentQuery));
    // Extends only a span that reached the end of the earlier query, when the current query has at
    // least as many words. For example, a span {1, 2} over "yt cat" becomes {1, 3} for "yt cat
    // videos".
    if (hit.words.upperBound != earlierCount || hit.words.upperBound > currentCount) return std::nullopt;
    return WebSearchHit{hit.site, {hit.words.lowerBound, currentCount}, hit.probability};
}

Span trimmed(Span range, const std::vector<std::string>& words, const SearchSite& site) {
    // A range outside the words is left alone rather than read past the end.
    if (range.lowerBound < 0 || range.upperBound > count(words)) return range;
    // Drops a word naming the site at either end while at least one word stays. For "youtube cats"
    // with span {0, 2}, the span becomes {1, 2}, but a lone "youtube" is kept.
    if (range.upperBound - range.lowerBound >= 2 && namesSite(words[static_cast<std::size_t>(range.lowerBound)], site))
        ++range.lowerBound;
    if (range.upperBound - range.lowerBound >= 2 &&
        namesSite(words[static_cast<std::size_t>(range.upperBound - 1)], site))
        --range.upperBound;
    return range;
}

std::optional<Command> command(const WebSearchHit& hit, std::string_view query) {
    const std::string searchTerms = terms(hit, query);
    std::string address;
    if (searchTerms.empty()) {
        // With no search words, the home page is opened instead of a search.
        address = hit.site.home;
    } else {
        // Only unreserved characters survive encoding, so the spaces and symbols of the terms
        // cannot break the address.
        address = replacingAll(hit.site.templateAddress, "{terms}", Url::percentEncoded(searchTerms, Url::unreserved));
    }
    auto url = Url::parse(address);
    // An address that fails to parse yields no command.
    if (!url) return std::nullopt;
    const bool hasTerms = !searchTerms.empty();
    // The id is "web." plus the site id, and the title reads "Search" followed by the site name
    // when there are terms, or "Open" followed by the name for the home page.
    return Command("web." + hit.site.id, (hasTerms ? "Search " : "Open ") + hit.site.name, Command::Kind::webSearch,
                   "", searchTerms, "", Command::Target::url(std::move(*url)), std::nullopt);
}

} // namespace kivo::WebSearch
