#pragma once
// Shared by the resolver tests: readable rows in failure messages, and details with the
// narrow no-break space of newer time formats shown as a plain space.
#include "KivoCore/Actions/ResolvedAction.h"

#include <ostream>
#include <string>
#include <vector>

namespace kivo {

inline void PrintTo(const ResolvedAction& row, std::ostream* out) {
    *out << "{" << row.key << ", \"" << row.detail << "\"" << (row.invocation ? ", runs" : ", cannot run") << "}";
}

// Which space stands before AM or PM is the formatter's choice, not the resolver's.
inline std::vector<ResolvedAction> shown(std::vector<ResolvedAction> rows) {
    static const std::string narrowSpace = "\u202F";
    for (auto& row : rows) {
        for (auto at = row.detail.find(narrowSpace); at != std::string::npos; at = row.detail.find(narrowSpace))
            row.detail.replace(at, narrowSpace.size(), " ");
    }
    return rows;
}

} // namespace kivo
