#pragma once
// The assistant service's answer to a ranking question: probabilities by key ("c0", "c1" … for
// the candidates sent, "none" for no match), token use, and optional web-search advice and file
// details. Decoding is strict: any malformed part fails the whole answer.
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileSearchInterpretation.h"
#include "Platform/Error.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// A 2xx answer that is not the answer the operation expects; nothing of it is used.
class AnswerDecodingError : public Error {
public:
    // `detail` says what was wrong at `key`, for a developer's log.
    explicit AnswerDecodingError(std::string detail, std::string key = {});
    const std::string& detail() const { return detail_; }
    const std::string& key() const { return key_; }

private:
    std::string detail_;
    std::string key_;
};

struct BackendAnswer {
    struct Usage {
        int inputTokens = 0;
        int outputTokens = 0;
        friend bool operator==(const Usage&, const Usage&) = default;
    };
    struct WebSearchAnswer {
        std::map<std::string, double> siteProbabilities;                 // by search-site id
        std::optional<std::map<std::string, double>> termProbabilities;  // by span key "s<lo>_<hi>", and "none"
        friend bool operator==(const WebSearchAnswer&, const WebSearchAnswer&) = default;
    };
    std::map<std::string, double> probabilities;
    Usage usage;
    std::optional<WebSearchAnswer> webSearch;
    std::optional<std::map<std::string, FileEntry::Kind>> candidateKinds;
    // The service's reading of a file query, from the file-types answer.
    std::optional<FileSearchInterpretation> interpretation;

    friend bool operator==(const BackendAnswer&, const BackendAnswer&) = default;

    // Throws AnswerDecodingError.
    static BackendAnswer decode(std::string_view body);
};

} // namespace kivo
