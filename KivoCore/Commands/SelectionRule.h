#pragma once
// Whether the row the user chose stays selected when the result list is replaced under them.
#include "KivoCore/Commands/ResultRow.h"

#include <optional>
#include <vector>

namespace kivo::SelectionRule {

// The index in `replacement` of the row the user moved to, matched by id; absent when the
// user did not move the selection or the row is gone, and the caller selects its default.
std::optional<int> keptIndex(const std::vector<ResultRow>& old, int selected,
                             const std::vector<ResultRow>& replacement, bool userMoved);

} // namespace kivo::SelectionRule
