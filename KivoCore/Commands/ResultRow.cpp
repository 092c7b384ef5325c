/*
 * Derives a result row's id, detail, invocation and runnability from its command and optional
 * action, builds the row for a web-search hit, and hashes a row over the same three fields that
 * its equality compares.
 */
#include "KivoCore/Commands/ResultRow.h"

#include "KivoCore/Commands/WebSearch.h"
#include "Platform/Hash.h"

namespace kivo {

std::string ResultRow::id() const {
    if (!action) return command.id();
    // For example, a command id "a" with an action key "k" gives "a#k", so two readings of one
    // command get different ids.
    return command.id() + "#" + action->key;
}

const std::string& ResultRow::detail() const {
    if (action && !action->detail.empty()) return action->detail;
    return command.detail();
}

std::optional<ActionInvocation> ResultRow::invocation() const {
    if (!action) return std::nullopt;
    return action->invocation;
}

bool ResultRow::canRun() const {
    // Commands that are not definitions are always runnable; a definition needs an action that
    // carries an invocation.
    return !command.target().getIf<Command::Target::Definition>() || (action && action->invocation);
}

std::optional<ResultRow> ResultRow::web(const WebSearchHit& hit, std::string_view query) {
    auto command = WebSearch::command(hit, query);
    // The command is absent when the site's address fails to parse.
    if (!command) return std::nullopt;
    return ResultRow{std::move(*command), hit.probability, std::nullopt};
}

} // namespace kivo

std::size_t std::hash<kivo::ResultRow>::operator()(const kivo::ResultRow& row) const {
    std::size_t seed = 0;
    kivo::hashAppend(seed, row.command);
    kivo::hashAppend(seed, row.probability);
    kivo::hashAppend(seed, row.action);
    return seed;
}
