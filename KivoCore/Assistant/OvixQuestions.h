#pragma once
// What every part of Kivo agrees on about asking the assistant: tuning constants, the request
// scope, whether a query is worth a question, the word spans of a web-search answer, the log level.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "Platform/RawValue.h"

namespace kivo {

enum class OvixLogLevel { debug, info, warn, error, off };

std::string_view rawValue(OvixLogLevel level);
template <>
std::optional<OvixLogLevel> fromRaw<OvixLogLevel>(std::string_view raw);

namespace OvixQuestions {

// Probabilities below are compared with "at least"; the pauses run on the monotonic clock.
inline constexpr int minimumQueryLength = 3;
inline constexpr int sentenceWordCount = 3;
inline constexpr std::chrono::duration<double> debounce{0.09};
inline constexpr std::chrono::duration<double> fileDebounce{0.25};
inline constexpr int maxOptionsPerRequest = 254;
inline constexpr int maxSemanticRows = 4;
inline constexpr double minimumProbability = 0.08;
inline constexpr double minimumSiteProbability = 0.5;
inline constexpr double minimumSectionProbability = 0.03;
inline constexpr int maxSectionsTried = 3;
inline constexpr double minimumRevealProbability = 0.3;
inline constexpr double minimumMediaTypeProbability = 0.5;
inline constexpr double minimumFileProbability = 0.5;
inline constexpr int maxFileCandidates = 500;
inline constexpr int filesPerRequest = 125;
inline constexpr int fileShortlistLimit = 12;
inline constexpr bool validateFileShortlistWithOvix = true;
inline constexpr bool classifyFileShortlistIntent = true;
inline constexpr double minimumFilenameIntentProbability = 0.5;

// What one assistant request ranks; part of the answer-cache key.
class Scope {
public:
    struct Commands {
        friend bool operator==(const Commands&, const Commands&) = default;
    };
    // Only ever an answer-cache key: command ranking refuses it.
    struct Files {
        friend bool operator==(const Files&, const Files&) = default;
    };
    struct Menu {
        std::string app;
        friend bool operator==(const Menu&, const Menu&) = default;
    };
    struct Sections {
        std::string app;  // localised name
        friend bool operator==(const Sections&, const Sections&) = default;
    };
    struct Pane {
        std::string name;  // the pane's title
        friend bool operator==(const Pane&, const Pane&) = default;
    };
    using Value = std::variant<Commands, Files, Menu, Sections, Pane>;

    explicit Scope(Value value) : value_(std::move(value)) {}
    static Scope commands() { return Scope(Commands{}); }
    static Scope files() { return Scope(Files{}); }
    static Scope menu(std::string app) { return Scope(Menu{std::move(app)}); }
    static Scope sections(std::string app) { return Scope(Sections{std::move(app)}); }
    static Scope pane(std::string name) { return Scope(Pane{std::move(name)}); }

    const Value& value() const { return value_; }

    friend bool operator==(const Scope&, const Scope&) = default;

private:
    Value value_;
};

// The query without leading and trailing spaces and tabs; line breaks stay.
std::string trimmedOfSpacesAndTabs(std::string_view query);

// Whether a typed query deserves an assistant request; bestLocalScore is absent when the
// local search found nothing.
bool shouldAsk(std::string_view query, std::optional<int> bestLocalScore);

// A half-open range of word positions, lowerBound ..< upperBound.
struct Span {
    int lowerBound;
    int upperBound;
    friend bool operator==(const Span&, const Span&) = default;
};

// Every contiguous span of a query of wordCount words, by start then end; none for zero
// (or a negative count).
std::vector<Span> spans(int wordCount);

// Parses a value of "KIVO_LOG_LEVEL"; absent or unknown gives off.
OvixLogLevel logLevel(std::optional<std::string_view> environmentValue);
// The level of this process: the environment is read once, on first use.
OvixLogLevel logLevel();
// Gates the "[kivo-file-route]" debug lines.
bool fileRouteLoggingEnabled();

} // namespace OvixQuestions
} // namespace kivo

template <>
struct std::hash<kivo::OvixQuestions::Scope> {
    std::size_t operator()(const kivo::OvixQuestions::Scope& scope) const noexcept;
};
