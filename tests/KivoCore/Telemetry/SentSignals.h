#pragma once
// Reads back the usage signals a TelemetryClient posted to a scripted HTTP client.
#include "Platform/Memory/ScriptedHttpClient.h"

#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kivo::test {

struct SentSignal {
    std::string name;
    std::map<std::string, std::string> parameters;

    friend bool operator==(const SentSignal&, const SentSignal&) = default;
    friend void PrintTo(const SentSignal& signal, std::ostream* out) {
        *out << signal.name;
        for (const auto& [key, value] : signal.parameters) *out << " " << key << "=" << value;
    }
};

inline nlohmann::json documentOf(const HttpRequest& request) { return nlohmann::json::parse(stringOf(request.body)); }

inline std::vector<SentSignal> sentSignals(const ScriptedHttpClient& http) {
    std::vector<SentSignal> signals;
    for (const HttpRequest& request : http.requests()) {
        nlohmann::json document = documentOf(request);
        signals.push_back({document.at("signal").get<std::string>(),
                           document.at("parameters").get<std::map<std::string, std::string>>()});
    }
    return signals;
}

} // namespace kivo::test
