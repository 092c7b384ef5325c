/*
 * Keeps the user's chosen row selected across a list replacement by looking up that row's id in
 * the new list.
 */
#include "KivoCore/Commands/SelectionRule.h"

#include <cstddef>
#include <string>

namespace kivo::SelectionRule {

std::optional<int> keptIndex(const std::vector<ResultRow>& old, int selected,
                             const std::vector<ResultRow>& replacement, bool userMoved) {
    // A selection the user did not move is never carried over.
    if (!userMoved) return std::nullopt;
    // A negative or out-of-range index, such as -1 for no selection, keeps nothing.
    if (selected < 0 || static_cast<std::size_t>(selected) >= old.size()) return std::nullopt;
    const std::string id = old[static_cast<std::size_t>(selected)].id();
    for (std::size_t index = 0; index < replacement.size(); ++index)
        if (replacement[index].id() == id) return static_cast<int>(index);
    return std::nullopt;
}

} // namespace kivo::SelectionRule
