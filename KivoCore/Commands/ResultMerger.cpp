/*
 * Merges one query's local hits, the assistant's semantic hits and an optional web row into the
 * rows the launcher shows. Local rows take the assistant's best probability for their command, and
 * the web row goes in front of the assistant's rows. One of the two groups then leads, and rows
 * are de-duplicated by id with the first copy kept. Each action command is expanded into one row
 * per resolved reading, and the list is cut only at the end.
 */
#include "KivoCore/Commands/ResultMerger.h"

#include "KivoCore/Actions/InvocationResolver.h"
#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kivo::ResultMerger {

namespace {

using Target = Command::Target;

// Keeps the highest probability when the assistant lists one command more than once, so hits of
// 0.4 and then 0.7 for one id give 0.7 whatever their order.
std::unordered_map<std::string, double> bestProbabilities(const std::vector<SemanticHit>& hits) {
    std::unordered_map<std::string, double> best;
    for (const auto& hit : hits) {
        auto [at, inserted] = best.try_emplace(hit.command.id(), hit.probability);
        if (!inserted) at->second = std::max(at->second, hit.probability);
    }
    return best;
}

// A web row without a probability came from a site shortcut the user typed, so it leads.
bool localRowsLead(const std::vector<LocalHit>& local, const std::optional<ResultRow>& web) {
    // A bang shortcut builds its web hit without a probability, so its presence always hands the
    // lead to the assistant group, where the web row comes first.
    if (web && !web->probability) return false;
    // Otherwise local rows lead only when the top local score reaches a strong match; with no
    // local hits they never lead.
    return !local.empty() && local.front().score >= FuzzyMatcher::strongMatch;
}

// True only when each layer is present: a definition target, holding a capability, whose value
// kind is boolean.
bool isBooleanCapability(const Command& command) {
    const auto* target = command.target().getIf<Target::Definition>();
    if (!target) return false;
    const auto* capability = target->definition.getIf<ActionDefinition::Capability>();
    if (!capability) return false;
    const auto& value = capability->capability.value();
    return value && value->getIf<Capability::Value::Boolean>();
}

// Copies the parsed values in order, leaving out every toggle.
std::vector<ParsedValue> withoutToggles(const std::vector<ParsedValue>& values) {
    std::vector<ParsedValue> kept;
    for (const auto& value : values)
        if (!value.getIf<ParsedValue::Toggle>()) kept.push_back(value);
    return kept;
}

} // namespace

std::vector<ResultRow> merge(const std::vector<LocalHit>& local, const std::optional<SemanticResult>& semantic,
                             const std::optional<ResultRow>& web, bool isStale, const ParsedQuery& query,
                             bool offersPresets, const ResolverContext& context, std::optional<int> limit) {
    // Lets `hits` stay a reference whether or not there is a semantic answer.
    static const std::vector<SemanticHit> noHits;
    const auto& hits = semantic ? semantic->hits : noHits;
    const auto probabilities = bestProbabilities(hits);

    std::vector<ResultRow> localRows;
    std::unordered_set<std::string> localIDs;
    // A local row carries the assistant's probability for the same command id. `localIDs` records
    // which commands matched locally, so their typed toggles are kept during expansion.
    for (const auto& hit : local) {
        const auto found = probabilities.find(hit.command.id());
        localRows.push_back({hit.command,
                             found == probabilities.end() ? std::nullopt : std::optional<double>(found->second),
                             std::nullopt});
        localIDs.insert(hit.command.id());
    }

    std::vector<ResultRow> assistantRows;
    // The web row is placed before the assistant's hits, so when this group leads it becomes the
    // first row.
    if (web) assistantRows.push_back(*web);
    for (const auto& hit : hits) assistantRows.push_back({hit.command, hit.probability, std::nullopt});

    const bool presetsAllowed = offersPresets && !isStale;
    // The assistant picks an on/off capability by meaning, so an "on" or "off" in the query may be
    // part of the phrasing rather than the value: its row offers the choices instead of committing.
    // A local match went by the title, and there the typed toggle is the value.
    const auto valuesWithoutToggles = withoutToggles(query.values);

    const bool localFirst = localRowsLead(local, web);
    // References to the two vectors: their rows are moved out below, so neither vector is read
    // again afterwards.
    auto& first = localFirst ? localRows : assistantRows;
    auto& second = localFirst ? assistantRows : localRows;

    std::vector<ResultRow> ordered;
    std::unordered_set<std::string> seen;
    // No row has an action yet, so this de-duplicates by command id; the first group's copy wins,
    // along with its probability.
    for (auto* source : {&first, &second})
        for (auto& row : *source)
            if (seen.insert(row.id()).second) ordered.push_back(std::move(row));

    std::vector<ResultRow> expanded;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const auto& row = ordered[i];
        const auto& target = row.command.target();
        if (target.getIf<Target::StopKeepingAwake>()) {
            // Stopping keep-awake is offered only while an end time lies ahead of now; otherwise
            // the command yields no row at all.
            if (context.awakeUntil && *context.awakeUntil > context.now) {
                ResolvedAction running{std::nullopt,
                                       "Keeping awake until " + InvocationResolver::clock(*context.awakeUntil, context),
                                       "running"};
                expanded.push_back({row.command, row.probability, std::move(running)});
            }
        } else if (const auto* definition = target.getIf<Target::Definition>()) {
            // Only a boolean capability found by the assistant alone loses its toggles; a local
            // match or any other action keeps every value.
            const bool useAllValues = localIDs.contains(row.command.id()) || !isBooleanCapability(row.command);
            const ParsedQuery rowQuery{useAllValues ? query.values : valuesWithoutToggles, query.remainder};
            // `i` counts de-duplicated commands, not expanded rows, so presets go only to the
            // readings of the first command. Each resolved action becomes its own row, and a
            // command that resolves to nothing leaves no row.
            for (auto& action :
                 InvocationResolver::resolve(definition->definition, rowQuery, presetsAllowed && i == 0, context))
                expanded.push_back({row.command, row.probability, std::move(action)});
        } else {
            // Plain targets pass through unchanged, with no action.
            expanded.push_back(row);
        }
    }

    // The cut comes last, so one action command may fill every row.
    if (limit && static_cast<std::ptrdiff_t>(expanded.size()) > *limit)
        expanded.erase(expanded.begin() + std::max(*limit, 0), expanded.end());
    // With a limit of 8 and 11 expanded rows, the last 3 are erased. A limit of -1 is smaller than
    // any size, is clamped to 0 and empties the list.
    return expanded;
}

} // namespace kivo::ResultMerger
