/*
 * Builds the JSON bodies that the backend client signs and posts. Each builder assembles an
 * nlohmann object and encodes it compactly through encoded, so a single string is both signed and
 * sent.
 */
#include "KivoCore/Assistant/BackendRequest.h"

#include "KivoCore/Assistant/BackendError.h"
#include "KivoCore/Files/FileFormat.h"

#include <nlohmann/json.hpp>

namespace kivo::BackendRequest {

namespace {

using Json = nlohmann::json;

// Text the service cannot read (broken UTF-8 from a menu title, say) is sent with U+FFFD in its
// place rather than failing the whole question.
std::string encoded(const Json& body) { return body.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Each scope kind carries its own fields; includeWebSearch is sent only with the commands scope
// and dropped for menu, sections and pane.
Json scopeObject(const OvixQuestions::Scope& scope, bool includeWebSearch) {
    using S = OvixQuestions::Scope;
    return std::visit(
        [&](const auto& value) -> Json {
            using T = std::decay_t<decltype(value)>;
            // The final else is reached only by Files, since every other alternative has its own
            // branch, and it throws invalid_request.
            if constexpr (std::is_same_v<T, S::Commands>)
                return {{"kind", "commands"}, {"includeWebSearch", includeWebSearch}};
            else if constexpr (std::is_same_v<T, S::Menu>)
                return {{"kind", "menu"}, {"app", value.app}};
            else if constexpr (std::is_same_v<T, S::Sections>)
                return {{"kind", "sections"}, {"app", value.app}};
            else if constexpr (std::is_same_v<T, S::Pane>)
                return {{"kind", "pane"}, {"name", value.name}};
            else
                throw BackendError("invalid_request");
        },
        scope.value());
}

} // namespace

// The service's label is the kind's stored raw value.
std::string_view kindLabel(Command::Kind kind) { return rawValue(kind); }

std::string warmUp() { return "{}"; }

std::string commands(std::string_view query, const OvixQuestions::Scope& scope, const std::vector<Command>& candidates,
                     bool includeWebSearch) {
    Json scopeJson = scopeObject(scope, includeWebSearch);
    Json list = Json::array();
    for (const Command& command : candidates)
        list.push_back({{"kind", kindLabel(command.kind())}, {"title", command.title()}, {"hint", command.hint()}});
    return encoded({{"query", query}, {"scope", std::move(scopeJson)}, {"candidates", std::move(list)}});
}

// Folders are always requested along with file types.
std::string fileTypes(std::string_view query) { return encoded({{"query", query}, {"includeFolders", true}}); }

std::string files(std::string_view query, const std::vector<FileEntry>& entries, bool classifyIntent,
                  RankingMode mode, const std::optional<std::string>& home) {
    Json list = Json::array();
    for (const FileEntry& entry : entries)
        list.push_back({{"name", entry.url.lastPathComponent()},
                        {"folder", FileFormat::folder(entry.url, home)},
                        {"kind", rawValue(entry.kind)}});
    Json body = {{"query", query}, {"files", std::move(list)}, {"classifyIntent", classifyIntent}};
    // Any mode other than compact leaves rankingMode out of the body.
    if (mode == RankingMode::compact) body["rankingMode"] = "compact";
    return encoded(body);
}

} // namespace kivo::BackendRequest
