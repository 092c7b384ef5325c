/*
 * Decides a copy's tags in tags(). It starts from the kind's category and adds web, site and
 * source facts from a source URL with a host. Then, per kind, it adds finer categories from text
 * analysis, a link's host, or file types and extensions. Finally it emits category tags before the
 * others, with duplicates dropped. Text analysis tries single-line value checks first (ICU regular
 * expressions compiled once, then the data detector, then a token guess), then a JSON validity
 * test, then line-by-line code and markdown votes.
 */
#include "KivoClipboard/ClipboardTagger.h"

#include "Platform/RuleDataDetector.h"
#include "Platform/Text.h"
#include "Platform/UTType.h"

#include <nlohmann/json.hpp>
#include <unicode/regex.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>

namespace kivo::ClipboardTagger {

namespace {

// Only this much of a text copy is looked at for its categories.
constexpr std::size_t categoryCharacterLimit = 10'000;

// Line feed through carriage return (so vertical tab and form feed too), next line, and the
// Unicode line and paragraph separators.
bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool isHorizontalSpace(char32_t c) { return c == U'\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }
bool isQuote(char32_t c) { return c == U'\'' || c == U'"' || c == U'`'; }

// Strips any run of quote characters at each end: 'abc' gives abc, and text made only of quotes
// gives an empty string.
std::string withoutEdgeQuotes(std::string_view utf8) {
    std::u32string s = text::toScalars(utf8);
    std::size_t b = 0, e = s.size();
    while (b < e && isQuote(s[b])) ++b;
    while (e > b && isQuote(s[e - 1])) --e;
    return text::fromScalars(std::u32string_view(s).substr(b, e - b));
}

// Wraps one compiled ICU regular expression; a pattern that fails to compile leaves pattern_ null,
// and every search then reports false.
class Pattern {
public:
    Pattern(std::string_view pattern, uint32_t flags) {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        pattern_.reset(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            flags, parseError, status));
        if (U_FAILURE(status)) pattern_.reset();
    }

    // Searches anywhere in the text (anchors in the pattern still bind).
    bool found(std::string_view utf8) const { return run(utf8, false); }
    // The whole text must match.
    bool matchesWhole(std::string_view utf8) const { return run(utf8, true); }

private:
    bool run(std::string_view utf8, bool whole) const {
        if (!pattern_) return false;
        UErrorCode status = U_ZERO_ERROR;
        const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
        // A fresh matcher per call keeps the shared static patterns free of per-search state.
        std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(text, status));
        if (U_FAILURE(status)) return false;
        const bool result = whole ? matcher->matches(status) : matcher->find(status);
        return U_SUCCESS(status) && result;
    }

    std::unique_ptr<icu::RegexPattern> pattern_;
};

// Secret keys and access tokens in the forms well-known services issue them: code-hosting tokens,
// payment-service secret and restricted keys, chat-service tokens, cloud access-key ids, cloud API
// keys and encoded JSON Web Tokens, each followed by a long unbroken tail.
const Pattern& keyFormat() {
    // Compiled once on first use. It is matched whole against quote-stripped text, so a prefix
    // must be followed by at least 16 tail characters and nothing else.
    static const Pattern pattern(
        "(?:gh[pousr]_|github_pat_|sk_|sk_(?:live|test)_|rk_(?:live|test)_|xox[bpas]-|AKIA|ASIA|AIza|eyJ)"
        "[A-Za-z0-9_.=\\-]{16,}",
        0);
    return pattern;
}

const Pattern& emailPattern() {
    static const Pattern p("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,}$", UREGEX_CASE_INSENSITIVE);
    return p;
}
const Pattern& colorPattern() {
    // A hex colour of 3, 4, 6 or 8 digits, or an rgb, rgba, hsl or hsla call, filling the whole
    // text.
    static const Pattern p("^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$|^(rgba?|hsla?)\\([^)]*\\)$",
                           UREGEX_CASE_INSENSITIVE);
    return p;
}
const Pattern& numberPattern() {
    // A digit after an optional sign, then digits, dots and commas only, so 1,234.5 and 1.2.3 both
    // count.
    static const Pattern p("^[+-]?[0-9][0-9.,]*$", UREGEX_CASE_INSENSITIVE);
    return p;
}
const Pattern& pathPattern() {
    // Only the start is checked: / or ~/ followed by a character that is neither a slash nor a
    // space, so ~/Documents matches but // does not.
    static const Pattern p("^~?/[^/\\s]", UREGEX_CASE_INSENSITIVE);
    return p;
}
const Pattern& markdownSpanPattern() {
    static const Pattern p("\\*\\*[^*]+\\*\\*|\\[[^\\]]+\\]\\([^)]+\\)", 0);
    return p;
}
const Pattern& keysPagePattern() {
    // Searched in lowercased text, so a path such as /settings/api-keys or a query with tokens in
    // it matches.
    static const Pattern p("token|api[-_]?keys?|secret|credential|password", 0);
    return p;
}

// A detector match counts only when it covers at least 80% of the text's UTF-16 units. For 20
// units, a 15-unit match gives 150 < 160 and is refused; a 16-unit match gives 160 and is kept.
std::optional<ClipboardCategory> detectedCategory(std::string_view text, const DataDetector& detector) {
    const auto match = detector.firstMatch(text);
    if (!match) return std::nullopt;
    const std::size_t length = text::toUtf16(text).size();
    if (match->length * 10 < length * 8) return std::nullopt;
    switch (match->type) {
    case DataDetectorMatch::Type::date: return ClipboardCategory::date;
    case DataDetectorMatch::Type::phoneNumber: return ClipboardCategory::phone;
    case DataDetectorMatch::Type::address: return ClipboardCategory::address;
    case DataDetectorMatch::Type::other: return std::nullopt;
    }
    return std::nullopt;
}

// Last-resort token guess: at least 20 graphemes, no whitespace, no "://", and both a letter and a
// number.
bool looksLikeToken(std::string_view text) {
    if (text.find("://") != std::string_view::npos) return false;
    if (text::graphemeCount(text) < 20) return false;
    bool letter = false, number = false;
    for (char32_t c : text::toScalars(text)) {
        if (text::isWhitespace(c)) return false;
        letter = letter || text::isLetter(c);
        number = number || text::isNumber(c);
    }
    return letter && number;
}

// `text` is already trimmed and holds no newline.
std::optional<ClipboardCategory> valueCategory(std::string_view text, const DataDetector& detector) {
    // The first test that passes wins. A key-shaped value is a token before any looser pattern can
    // claim it, and the detector and the token guess run only when no pattern fits.
    if (keyFormat().matchesWhole(withoutEdgeQuotes(text))) return ClipboardCategory::token;
    if (emailPattern().found(text)) return ClipboardCategory::email;
    if (colorPattern().found(text)) return ClipboardCategory::color;
    if (numberPattern().found(text)) return ClipboardCategory::number;
    if (pathPattern().found(text)) return ClipboardCategory::path;
    if (auto detected = detectedCategory(text, detector)) return detected;
    if (looksLikeToken(text)) return ClipboardCategory::token;
    return std::nullopt;
}

// At least 8 graphemes after trimming and quote stripping, with no whitespace inside.
bool isSingleValue(std::string_view text) {
    const std::string value = withoutEdgeQuotes(text::trimmed(text));
    if (text::graphemeCount(value) < 8) return false;
    const auto scalars = text::toScalars(value);
    return std::none_of(scalars.begin(), scalars.end(), [](char32_t c) { return text::isWhitespace(c); });
}

// Splits on every newline scalar and trims horizontal space; the loop runs one past the end so the
// last line is flushed. "a\r\n b " gives [a, b], because the zero-length piece between \r and \n
// is skipped.
std::vector<std::string> lines(std::u32string_view scalars) {
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= scalars.size(); ++i) {
        if (i < scalars.size() && !isNewline(scalars[i])) continue;
        if (i > start) {
            std::size_t b = start, e = i;
            while (b < e && isHorizontalSpace(scalars[b])) ++b;
            while (e > b && isHorizontalSpace(scalars[e - 1])) --e;
            result.push_back(text::fromScalars(scalars.substr(b, e - b)));
        }
        start = i + 1;
    }
    return result;
}

// A line votes for code when it ends in ; or {, is a lone }, holds => or a spaced ->, or starts
// with one of the listed keywords.
bool isCodeLine(std::string_view line) {
    static constexpr std::array<std::string_view, 10> starts{"func ",    "let ",    "var ",    "const ", "def ",
                                                             "class ",   "import ", "return ", "#include", "fn "};
    return line.ends_with(';') || line.ends_with('{') || line == "}" || line.find("=>") != std::string_view::npos ||
           line.find(" -> ") != std::string_view::npos ||
           std::any_of(starts.begin(), starts.end(), [&](std::string_view s) { return line.starts_with(s); });
}

// A line votes for markdown when it starts with a heading, bullet, quote, "1. " or code fence, or
// holds a bold or link span anywhere.
bool isMarkdownLine(std::string_view line) {
    static constexpr std::array<std::string_view, 8> starts{"# ", "## ", "### ", "- ", "* ", "> ", "1. ", "```"};
    return std::any_of(starts.begin(), starts.end(), [&](std::string_view s) { return line.starts_with(s); }) ||
           markdownSpanPattern().found(line);
}

std::string withoutWww(std::string host) { return host.starts_with("www.") ? host.substr(4) : host; }

} // namespace

// Built once on first use and shared by every call that takes the default.
const DataDetector& defaultDetector() {
    static const RuleDataDetector detector;
    return detector;
}

std::vector<ClipboardCategory> textCategories(std::string_view input, const DataDetector& detector) {
    const std::string trimmed = text::trimmed(input);
    if (trimmed.empty()) return {};
    const std::u32string scalars = text::toScalars(trimmed);
    // Value categories are tried only on single-line text. Without one, the text falls through to
    // the JSON test, which only offers text starting with { or [ to the parser.
    if (std::none_of(scalars.begin(), scalars.end(), isNewline)) {
        if (auto category = valueCategory(trimmed, detector)) return {*category};
    }
    // A validity check only; the parser keeps its own stack, so deep nesting cannot exhaust ours.
    if ((trimmed.front() == '{' || trimmed.front() == '[') && nlohmann::json::accept(trimmed))
        return {ClipboardCategory::json};

    const auto all = lines(scalars);
    if (all.empty()) return {};
    const auto codeLines = std::count_if(all.begin(), all.end(), [](const std::string& l) { return isCodeLine(l); });
    // Needs at least two code lines making up at least 30% of all lines: 3 of 10 passes, but 2 of
    // 7 (about 0.29) does not.
    if (codeLines >= 2 && static_cast<double>(codeLines) / static_cast<double>(all.size()) >= 0.3)
        return {ClipboardCategory::code};
    const auto markdownLines =
        std::count_if(all.begin(), all.end(), [](const std::string& l) { return isMarkdownLine(l); });
    // Tried only when code was not chosen, and needs just two markdown lines whatever the total.
    if (markdownLines >= 2) return {ClipboardCategory::markdown};
    return {};
}

bool isKeysPage(const Url& url) {
    // Path and query are joined and lowercased, so a match in either counts; a missing query adds
    // nothing after the ?.
    const std::string subject = text::lowercased(url.encodedPath() + "?" + url.query().value_or(""));
    return keysPagePattern().found(subject);
}

std::vector<ClipboardCategory> fileCategories(const Url& url) {
    const std::string extension = url.pathExtension();
    // Tested before the directory check, so an app bundle is never tagged as a folder.
    if (text::lowercased(extension) == "app") return {ClipboardCategory::application};
    if (url.hasDirectoryPath()) return {ClipboardCategory::folder};
    const auto type = UTType::fromFilenameExtension(extension);
    if (!type) return {};
    static const std::array<std::pair<const UTType*, ClipboardCategory>, 10> order{{
        {&UTType::pdf, ClipboardCategory::pdf},
        {&UTType::image, ClipboardCategory::image},
        {&UTType::movie, ClipboardCategory::video},
        {&UTType::audio, ClipboardCategory::audio},
        {&UTType::archive, ClipboardCategory::archive},
        {&UTType::sourceCode, ClipboardCategory::code},
        {&UTType::text, ClipboardCategory::document},
        {&UTType::compositeContent, ClipboardCategory::document},
        {&UTType::spreadsheet, ClipboardCategory::document},
        {&UTType::presentation, ClipboardCategory::document},
    }};
    // The first conforming entry wins, so the more specific types are listed before text and the
    // broad document types.
    for (const auto& [conformsTo, category] : order)
        if (type->conforms(*conformsTo)) return {category};
    return {};
}

std::vector<ClipboardTag> tags(ClipboardKind kind, std::string_view text, std::string_view appName,
                               std::string_view appID, const std::optional<Url>& sourceURL,
                               const std::vector<Url>& fileURLs, const DataDetector& detector) {
    std::vector<ClipboardCategory> categories{category(kind)};
    std::vector<ClipboardTag> others;
    if (!appName.empty()) others.push_back({ClipboardTag::Key::app, std::string(appName)});
    if (!appID.empty()) others.push_back({ClipboardTag::Key::bundle, std::string(appID)});
    // A source URL without a host adds neither the web category nor site and source tags.
    if (sourceURL && !sourceURL->host().empty()) {
        categories.push_back(ClipboardCategory::web);
        others.push_back({ClipboardTag::Key::site, withoutWww(sourceURL->host())});
        others.push_back({ClipboardTag::Key::source, sourceURL->string()});
    }

    switch (kind) {
    case ClipboardKind::text: {
        // Only the first 10,000 graphemes are analysed, which bounds the cost of huge copies.
        const auto found = textCategories(text::prefixGraphemes(text, categoryCharacterLimit), detector);
        categories.insert(categories.end(), found.begin(), found.end());
        const bool token = std::find(categories.begin(), categories.end(), ClipboardCategory::token) != categories.end();
        // An unbroken value copied from a page that looks like a keys page is a token even when no
        // pattern recognised it.
        if (!token && sourceURL && isKeysPage(*sourceURL) && isSingleValue(text))
            categories.push_back(ClipboardCategory::token);
        break;
    }
    case ClipboardKind::link: {
        const std::string trimmed = text::trimmed(text);
        if (text::lowercased(trimmed).starts_with("mailto:")) {
            categories.push_back(ClipboardCategory::email);
        } else if (auto url = Url::parse(trimmed); url && !url->host().empty()) {
            others.push_back({ClipboardTag::Key::linkSite, withoutWww(url->host())});
        }
        break;
    }
    case ClipboardKind::image: break;
    case ClipboardKind::file:
        // Each file adds its own category and its lowercased extension; repeats across files are
        // removed below.
        for (const auto& url : fileURLs) {
            const auto found = fileCategories(url);
            categories.insert(categories.end(), found.begin(), found.end());
            if (const auto extension = url.pathExtension(); !extension.empty())
                others.push_back({ClipboardTag::Key::fileExtension, text::lowercased(extension)});
        }
        break;
    }

    std::vector<ClipboardTag> result;
    std::unordered_set<ClipboardTag> seen;
    // Keeps only the first occurrence, so order survives deduplication; two .png files give one
    // image category and one extension tag.
    auto add = [&](ClipboardTag tag) {
        if (seen.insert(tag).second) result.push_back(std::move(tag));
    };
    // Categories go in before all other tags, whatever order they were found in.
    for (auto category : categories) add({ClipboardTag::Key::category, std::string(rawValue(category))});
    for (auto& tag : others) add(std::move(tag));
    return result;
}

} // namespace kivo::ClipboardTagger
