#pragma once
// The JSON bodies the assistant client posts: command ranking with its scope object and
// candidates, file types and file ranking. Each is encoded once; those bytes are signed and sent.
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileSearchInterpretation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::BackendRequest {

inline constexpr std::string_view warmUpPath = "/v1/warmup";
inline constexpr std::string_view commandsPath = "/v1/rank/commands";
inline constexpr std::string_view fileTypesPath = "/v1/files/types";
inline constexpr std::string_view filesPath = "/v1/rank/files";

// How the service names a command's kind: its stored label, such as "System Settings" for a settings pane.
std::string_view kindLabel(Command::Kind kind);

using RankingMode = FileSearchInterpretation::RankingMode;

std::string warmUp();
// Throws BackendError "invalid_request" for the files scope, which the service cannot rank.
std::string commands(std::string_view query, const OvixQuestions::Scope& scope, const std::vector<Command>& candidates,
                     bool includeWebSearch);
std::string fileTypes(std::string_view query);
// Each entry goes as its name, its folder with the home folder `home` shown as "~", and its kind.
std::string files(std::string_view query, const std::vector<FileEntry>& entries, bool classifyIntent,
                  RankingMode mode, const std::optional<std::string>& home);

} // namespace kivo::BackendRequest
