/*
 * Parses the service's JSON body into a BackendAnswer and throws AnswerDecodingError at the first
 * problem, naming the key at fault. The helpers each check one shape: `required` and `optional`
 * treat null like a missing key, `object` checks the type, `numbers` reads a map of names to
 * numbers, and `integer` narrows to int with range checks. `decode` requires `probabilities` and
 * `usage`, then fills `webSearch`, `candidateKinds` and `interpretation` only when present.
 */
#include "KivoCore/Assistant/BackendAnswer.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace kivo {

namespace {

using Json = nlohmann::json;

AnswerDecodingError failure(std::string_view key, std::string_view problem) {
    return AnswerDecodingError(std::string(problem), std::string(key));
}

const Json& required(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) throw failure(key, "is missing");
    return *found;
}

// Absent when the key is missing or null.
const Json* optional(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

const Json& object(const Json& value, std::string_view key) {
    if (!value.is_object()) throw failure(key, "is not an object");
    return value;
}

// Each member must be a number, whole or fractional, and is read as a double; an empty object
// gives an empty map.
std::map<std::string, double> numbers(const Json& value, std::string_view key) {
    std::map<std::string, double> result;
    for (const auto& [name, number] : object(value, key).items()) {
        if (!number.is_number()) throw failure(key, "holds a value that is not a number");
        result.emplace(name, number.get<double>());
    }
    return result;
}

int integer(const Json& value, std::string_view key) {
    if (!value.is_number_integer()) throw failure(key, "is not an integer");
    // Non-negative integers are held as unsigned by nlohmann, so they are range-checked apart from
    // the signed ones. Example: 3000000000 is above 2147483647 and fails.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) throw failure(key, "is too large");
        return static_cast<int>(number);
    }
    // Example: -3000000000 is below the int minimum and fails.
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw failure(key, "is too large");
    return static_cast<int>(number);
}

} // namespace

// The user-facing message is always the same; `detail` and `key` carry the specifics.
AnswerDecodingError::AnswerDecodingError(std::string detail, std::string key)
    : Error("Ovix's answer could not be read."), detail_(std::move(detail)), key_(std::move(key)) {}

BackendAnswer BackendAnswer::decode(std::string_view body) {
    Json root;
    try {
        // Only nlohmann's own exceptions become "not JSON".
        root = Json::parse(body);
    } catch (const Json::exception&) {
        throw AnswerDecodingError("the answer is not JSON");
    }
    if (!root.is_object()) throw AnswerDecodingError("the answer is not an object");

    BackendAnswer answer;
    answer.probabilities = numbers(required(root, "probabilities"), "probabilities");
    const Json& usage = object(required(root, "usage"), "usage");
    answer.usage.inputTokens = integer(required(usage, "input_tokens"), "input_tokens");
    answer.usage.outputTokens = integer(required(usage, "output_tokens"), "output_tokens");

    if (const Json* web = optional(root, "webSearch")) {
        // Called only for its check: a `webSearch` that is not an object throws here.
        object(*web, "webSearch");
        WebSearchAnswer advice;
        advice.siteProbabilities = numbers(required(*web, "siteProbabilities"), "siteProbabilities");
        // May be absent, but if present it must be a map of numbers like the site probabilities.
        if (const Json* terms = optional(*web, "termProbabilities"))
            advice.termProbabilities = numbers(*terms, "termProbabilities");
        answer.webSearch = std::move(advice);
    }
    if (const Json* kinds = optional(root, "candidateKinds")) {
        std::map<std::string, FileEntry::Kind> result;
        for (const auto& [name, kind] : object(*kinds, "candidateKinds").items()) {
            // A kind that is not a string, or a string `fromRaw` rejects, fails the whole answer
            // rather than dropping one candidate.
            const auto decoded = kind.is_string() ? fromRaw<FileEntry::Kind>(kind.get_ref<const std::string&>())
                                                  : std::nullopt;
            if (!decoded) throw failure("candidateKinds", "holds a kind other than \"file\" or \"folder\"");
            result.emplace(name, *decoded);
        }
        answer.candidateKinds = std::move(result);
    }
    if (const Json* interpretation = optional(root, "interpretation"))
        answer.interpretation = FileSearchInterpretation::decode(*interpretation);
    return answer;
}

} // namespace kivo
