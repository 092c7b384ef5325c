#pragma once
// One row's worth of resolution: what would run (absent for prompts and refusals),
// the text under the row's title, and the key that tells this reading apart.
#include "KivoCore/Actions/ActionInvocation.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kivo {

struct ResolvedAction {
    std::optional<ActionInvocation> invocation;
    std::string detail;
    std::string key;  // the row id is the command id + "#" + key

    friend bool operator==(const ResolvedAction&, const ResolvedAction&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::ResolvedAction> {
    std::size_t operator()(const kivo::ResolvedAction& action) const;
};
