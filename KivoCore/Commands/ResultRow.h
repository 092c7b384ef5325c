#pragma once
// One row of the launcher's result list: a command, the probability the assistant gave it and,
// for a command that takes a value, the one reading of that value this row runs.
#include "KivoCore/Actions/ResolvedAction.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/WebSearchHit.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

struct ResultRow {
    Command command;
    std::optional<double> probability;    // absent when the assistant did not rank the command
    std::optional<ResolvedAction> action; // absent for plain commands

    // The command id, plus "#" and the action's key, so that the readings of one action
    // command are told apart by the list and by the selection.
    std::string id() const;
    // The action's detail when it has one, else the command's.
    const std::string& detail() const;
    std::optional<ActionInvocation> invocation() const;
    // False for an action that still needs a value: such a row is completed into the query.
    bool canRun() const;

    // The row for a web-search hit; absent when the hit forms no search address.
    static std::optional<ResultRow> web(const WebSearchHit& hit, std::string_view query);

    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

} // namespace kivo

template <>
struct std::hash<kivo::ResultRow> {
    std::size_t operator()(const kivo::ResultRow& row) const;
};
