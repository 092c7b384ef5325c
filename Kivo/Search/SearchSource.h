#pragma once
// The searchable commands of one scope and the assistant's view of them.
#include "KivoCore/Assistant/SemanticRanker.h"
#include "KivoCore/Commands/CommandIndex.h"

#include <memory>
#include <string>
#include <string_view>

namespace kivo {

struct SearchSource {
    // The off reason while there is no assistant client.
    static constexpr std::string_view noClientReason = "not configured";
    // The off reason until the first list is installed.
    static constexpr std::string_view loadingCommands = "loading the commands";

    std::shared_ptr<const CommandIndex> index;     // always every command of the scope
    std::shared_ptr<const SemanticRanker> ranker;  // absent when the assistant cannot rank the scope
    std::string offReason;                         // shown while there is no ranker
};

} // namespace kivo
