#include "KivoCore/Commands/CommandIndex.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Catalog/AppScan.h"
#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace kivo {
namespace {

std::optional<CapabilityTarget> capabilityTargetOf(const Command& command) {
    const auto* definition = command.target().getIf<Command::Target::Definition>();
    if (!definition) return std::nullopt;
    const auto* capability = definition->definition.getIf<ActionDefinition::Capability>();
    if (!capability) return std::nullopt;
    return CapabilityTarget(capability->capability);
}

std::int64_t withUsageBonus(int score, std::optional<std::int64_t> count) {
    if (!count) return score;
    // The lower bound only matters for a damaged defaults file: it keeps the sum free of overflow.
    const std::int64_t bonus =
        std::clamp<std::int64_t>(*count, std::numeric_limits<int>::min(), FuzzyMatcher::maxUsageBonus);
    const std::int64_t total = score + bonus;
    // Usage reorders what already matched well; it never turns a stray subsequence into a strong hit.
    if (score < FuzzyMatcher::strongMatch) return std::min<std::int64_t>(total, FuzzyMatcher::strongMatch - 1);
    return total;
}

} // namespace

CommandIndex CommandIndex::system(const SystemSources& sources) {
    std::vector<Command> commands = AppScan::installedApps(sources);
    std::vector<Url> scriptable = sources.scriptableSystemApps;
    for (const auto& app : commands) {
        if (const auto* target = app.target().getIf<Command::Target::App>()) scriptable.push_back(target->url);
    }
    const auto& settings = Catalog::settings();
    const auto actions = Catalog::actions(sources.homeFolder);
    auto capabilities = CapabilityCatalog::commands(scriptable);
    commands.reserve(commands.size() + settings.size() + actions.size() + capabilities.size());
    commands.insert(commands.end(), settings.begin(), settings.end());
    commands.insert(commands.end(), actions.begin(), actions.end());
    commands.insert(commands.end(), std::make_move_iterator(capabilities.begin()),
                    std::make_move_iterator(capabilities.end()));
    return CommandIndex(std::move(commands));
}


CommandIndex::CommandIndex(std::vector<Command> commands) {
    entries_.reserve(commands.size());
    targets_.reserve(commands.size());
    probes_.reserve(commands.size());
    for (Command& command : commands) {
        MatchTarget target(command.title());
        std::optional<CapabilityTarget> capability = capabilityTargetOf(command);
        const Role role = capability                                                     ? Role::capability
                          : command.target().getIf<Command::Target::Definition>() ? Role::definition
                                                                                          : Role::plain;
        hasCapabilities_ = hasCapabilities_ || capability.has_value();
        probes_.push_back({target.bits, role});
        targets_.push_back(std::move(target));
        positionsByID_.emplace(command.id(), entries_.size());
        entries_.push_back({std::move(command), std::move(capability)});
    }
}

std::vector<Command> CommandIndex::commands() const {
    std::vector<Command> out;
    out.reserve(entries_.size());
    for (const Entry& entry : entries_) out.push_back(entry.command);
    return out;
}

std::vector<LocalHit> CommandIndex::search(std::string_view query, const UsageCounts& usage, int limit) const {
    if (limit <= 0) return {};
    const std::u32string prepared = FuzzyMatcher::prepare(query);

    // Keeps the best `limit` candidates seen so far, worst on top. The order is total (the entry
    // position breaks every tie), so this yields exactly the head of the fully sorted list while
    // a one-letter query that matches nearly every command costs no memory per match.
    const auto worseOnTop = [this](const Ranked& a, const Ranked& b) { return ranksBefore(a, b); };
    const auto room = static_cast<std::size_t>(limit);
    std::vector<Ranked> kept;
    kept.reserve(std::min(room, entries_.size()));
    const auto keep = [&](Ranked candidate) {
        if (kept.size() < room) {
            kept.push_back(candidate);
            std::ranges::push_heap(kept, worseOnTop);
        } else if (ranksBefore(candidate, kept.front())) {
            std::ranges::pop_heap(kept, worseOnTop);
            kept.back() = candidate;
            std::ranges::push_heap(kept, worseOnTop);
        }
    };
    if (prepared.empty()) std::ranges::for_each(usedEntries(usage), keep);
    else scoreEntries(query, prepared, usage, keep);
    std::ranges::sort_heap(kept, worseOnTop);

    std::vector<LocalHit> hits;
    hits.reserve(kept.size());
    for (const Ranked& ranked : kept) {
        // The usage listing ranks by count but reports no match score.
        const std::int64_t score = prepared.empty() ? 0 : ranked.key;
        hits.push_back({entries_[ranked.entry].command,
                        static_cast<int>(std::clamp<std::int64_t>(score, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max()))});
    }
    return hits;
}

std::vector<CommandIndex::Ranked> CommandIndex::usedEntries(const UsageCounts& usage) const {
    std::vector<Ranked> used;
    if (usage.empty()) return used;
    // Look up from the smaller side: a menu index holds few commands, the counts may name many.
    if (usage.size() < entries_.size()) {
        for (const auto& [id, count] : usage) {
            for (auto [at, end] = positionsByID_.equal_range(id); at != end; ++at) used.push_back({at->second, count});
        }
        std::ranges::sort(used, {}, &Ranked::entry);
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (const auto found = usage.find(entries_[i].command.id()); found != usage.end())
                used.push_back({i, found->second});
        }
    }
    return used;
}

template <typename Keep>
void CommandIndex::scoreEntries(std::string_view query, std::u32string_view prepared, const UsageCounts& usage,
                                Keep&& keep) const {
    const ParsedQuery parsed = ParameterParser::parse(query);
    // Only an amount (a span, a time, a percentage, a number) lets actions match on the words left
    // over; an on/off alone does not.
    const bool hasAmount = std::ranges::any_of(
        parsed.values, [](const ParsedValue& value) { return value.getIf<ParsedValue::Toggle>() == nullptr; });
    const std::u32string remainder = hasAmount ? FuzzyMatcher::prepare(parsed.remainder) : std::u32string();
    const std::optional<CapabilityQuery> capabilityQuery =
        hasCapabilities_ ? std::optional<CapabilityQuery>(CapabilityQuery(parsed.remainder)) : std::nullopt;

    // The matcher would reject on these masks too, but only after loading the entry.
    const std::uint64_t queryBits = FuzzyMatcher::bits(prepared);
    const std::uint64_t remainderBits = FuzzyMatcher::bits(remainder);
    // A few hits look up their own ids. Once they outnumber the used ids, the used entries are found
    // once and walked alongside the hits, which come in the same entry order.
    std::size_t lookups = 0;
    std::optional<std::vector<Ranked>> used;
    std::vector<Ranked>::const_iterator nextUsed;
    const auto countOf = [&](std::size_t i) -> std::optional<std::int64_t> {
        if (usage.empty()) return std::nullopt;
        if (!used && lookups++ < usage.size()) {
            const auto found = usage.find(entries_[i].command.id());
            return found != usage.end() ? std::optional(found->second) : std::nullopt;
        }
        if (!used) nextUsed = used.emplace(usedEntries(usage)).cbegin();
        while (nextUsed != used->cend() && nextUsed->entry < i) ++nextUsed;
        return nextUsed != used->cend() && nextUsed->entry == i ? std::optional(nextUsed->key) : std::nullopt;
    };

    for (std::size_t i = 0; i < probes_.size(); ++i) {
        const Probe probe = probes_[i];
        const MatchTarget& target = targets_[i];
        std::optional<int> score;
        if (probe.role == Role::capability) {
            score = entries_[i].capability->score(*capabilityQuery, target);
        } else {
            const bool byQuery = (queryBits & ~probe.bits) == 0;
            const bool byRemainder =
                probe.role == Role::definition && !remainder.empty() && (remainderBits & ~probe.bits) == 0;
            if (!byQuery && !byRemainder) continue;
            if (byQuery) score = FuzzyMatcher::score(prepared, target);
            if (byRemainder) {
                if (auto viaRemainder = FuzzyMatcher::score(remainder, target);
                    viaRemainder && (!score || *viaRemainder > *score))
                    score = viaRemainder;
            }
        }
        if (score) keep(Ranked{i, withUsageBonus(*score, countOf(i))});
    }
}

bool CommandIndex::ranksBefore(const Ranked& a, const Ranked& b) const {
    if (a.key != b.key) return a.key > b.key;
    // Plain byte order, which for UTF-8 is code point order: the same on every locale, with upper
    // case before lower case.
    if (const int c = entries_[a.entry].command.title().compare(entries_[b.entry].command.title()); c != 0) return c < 0;
    return a.entry < b.entry;
}

} // namespace kivo
