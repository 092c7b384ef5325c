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
#include <functional>
#include <limits>
#include <map>
#include <utility>

namespace kivo {
namespace {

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

const Capability* capabilityOf(const Command& command) {
    const auto* definition = command.target().getIf<Command::Target::Definition>();
    if (!definition) return nullptr;
    const auto* capability = definition->definition.getIf<ActionDefinition::Capability>();
    return capability ? &capability->capability : nullptr;
}

std::size_t idHash(std::string_view id) { return std::hash<std::string_view>{}(id); }

// The highest key a score can reach with any run count.
std::int64_t bestWithUsage(int score) { return withUsageBonus(score, FuzzyMatcher::maxUsageBonus); }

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


CommandIndex::CommandIndex(std::vector<Command> commands) : commands_(std::move(commands)) {
    std::size_t titleBytes = 0;
    for (const Command& command : commands_) titleBytes += command.title().size();
    titles_.reserve(commands_.size(), titleBytes);
    probes_.reserve(commands_.size());
    choiceSets_.emplace_back();
    std::map<CapabilityTarget::ChoiceWords, std::uint32_t, std::less<>> setPositions;
    for (const Command& command : commands_) {
        const std::size_t at = titles_.add(command.title());
        Probe probe{titles_.bits(at), titles_.wordStartBits(at), 0, Role::plain};
        if (const Capability* capability = capabilityOf(command)) {
            CapabilityEntry entry{};
            entry.term = static_cast<std::uint32_t>(terms_.add(capability->name()));
            entry.appLength = static_cast<std::uint32_t>(FuzzyMatcher::prepare(capability->app().name).size());
            if (CapabilityTarget::ChoiceWords words = CapabilityTarget::choiceWordsOf(*capability); !words.empty()) {
                const auto [found, added] =
                    setPositions.try_emplace(std::move(words), static_cast<std::uint32_t>(choiceSets_.size()));
                if (added) choiceSets_.push_back(found->first);
                entry.choices = found->second;
            }
            probe = {probe.bits | terms_.bits(entry.term), probe.starts | terms_.wordStartBits(entry.term),
                     static_cast<std::uint32_t>(capabilities_.size()), Role::capability};
            capabilities_.push_back(entry);
        } else if (command.target().getIf<Command::Target::Definition>()) {
            probe.role = Role::definition;
        }
        probes_.push_back(probe);
    }

    // At most half full, so a probe sequence stays short.
    std::size_t capacity = 16;
    while (capacity < 2 * commands_.size()) capacity *= 2;
    idTable_.assign(capacity, 0);
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const std::size_t hash = idHash(commands_[i].id());
        std::size_t slot = hash & (capacity - 1);
        while (idTable_[slot] != 0) slot = (slot + 1) & (capacity - 1);
        idTable_[slot] = (static_cast<std::uint64_t>(hash >> 32) << 32) | static_cast<std::uint32_t>(i + 1);
    }
}

template <typename Visit>
void CommandIndex::forEachPosition(std::string_view id, Visit&& visit) const {
    if (idTable_.empty()) return;
    const std::size_t mask = idTable_.size() - 1;
    const std::size_t hash = idHash(id);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t slot = hash & mask; idTable_[slot] != 0; slot = (slot + 1) & mask) {
        // The tag spares reading the commands of other ids, which at this size are rarely in cache.
        if (static_cast<std::uint32_t>(idTable_[slot] >> 32) != tag) continue;
        const std::size_t position = static_cast<std::uint32_t>(idTable_[slot]) - 1;
        if (commands_[position].id() == id) visit(position);
    }
}

std::vector<Command> CommandIndex::commands() const {
    return commands_;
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
    kept.reserve(std::min(room, commands_.size()));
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
    // The worst hit kept once the list is full: what a new hit must beat.
    const auto floor = [&]() -> const Ranked* { return kept.size() < room ? nullptr : &kept.front(); };
    if (prepared.empty()) std::ranges::for_each(usedEntries(usage), keep);
    else scoreEntries(query, prepared, usage, floor, keep);
    std::ranges::sort_heap(kept, worseOnTop);

    std::vector<LocalHit> hits;
    hits.reserve(kept.size());
    for (const Ranked& ranked : kept) {
        // The usage listing ranks by count but reports no match score.
        const std::int64_t score = prepared.empty() ? 0 : ranked.key;
        hits.push_back({commands_[ranked.entry],
                        static_cast<int>(std::clamp<std::int64_t>(score, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max()))});
    }
    return hits;
}

std::vector<CommandIndex::Ranked> CommandIndex::usedEntries(const UsageCounts& usage) const {
    std::vector<Ranked> used;
    if (usage.empty()) return used;
    // Look up from the smaller side: a menu index holds few commands, the counts may name many.
    if (usage.size() < commands_.size()) {
        for (const auto& [id, count] : usage) {
            forEachPosition(id, [&, count = count](std::size_t position) { used.push_back({position, count}); });
        }
        std::ranges::sort(used, {}, &Ranked::entry);
    } else {
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            if (const auto found = usage.find(commands_[i].id()); found != usage.end())
                used.push_back({i, found->second});
        }
    }
    return used;
}

template <typename Floor, typename Keep>
void CommandIndex::scoreEntries(std::string_view query, std::u32string_view prepared, const UsageCounts& usage,
                                Floor&& floor, Keep&& keep) const {
    const ParsedQuery parsed = ParameterParser::parse(query);
    // Only an amount (a span, a time, a percentage, a number) lets actions match on the words left
    // over; an on/off alone does not.
    const bool hasAmount = std::ranges::any_of(
        parsed.values, [](const ParsedValue& value) { return value.getIf<ParsedValue::Toggle>() == nullptr; });
    const std::u32string remainder = hasAmount ? FuzzyMatcher::prepare(parsed.remainder) : std::u32string();
    const std::optional<CapabilityQuery> capabilityQuery =
        capabilities_.empty() ? std::nullopt : std::optional<CapabilityQuery>(CapabilityQuery(parsed.remainder));
    // The readings of the capability query, made the first time a capability with those choice words
    // comes up.
    std::vector<std::optional<std::vector<CapabilityTarget::Form>>> formsBySet(capabilityQuery ? choiceSets_.size() : 0);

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
            const auto found = usage.find(commands_[i].id());
            return found != usage.end() ? std::optional(found->second) : std::nullopt;
        }
        if (!used) nextUsed = used.emplace(usedEntries(usage)).cbegin();
        while (nextUsed != used->cend() && nextUsed->entry < i) ++nextUsed;
        return nextUsed != used->cend() && nextUsed->entry == i ? std::optional(nextUsed->key) : std::nullopt;
    };

    for (std::size_t i = 0; i < probes_.size(); ++i) {
        const Probe probe = probes_[i];
        // Once the list is full of strong hits, nothing weaker can enter: usage lifts a weak match
        // to 799 at most. Then only the (much cheaper) prefix rules need to run.
        const Ranked* worst = floor();
        const bool strongOnly = worst && worst->key >= FuzzyMatcher::strongMatch;
        const auto match = [&](std::u32string_view text) {
            return strongOnly ? FuzzyMatcher::strongScore(text, titles_[i]) : FuzzyMatcher::score(text, titles_[i]);
        };
        std::optional<int> score;
        if (probe.role == Role::capability) {
            const CapabilityEntry& capability = capabilities_[probe.capability];
            auto& forms = formsBySet[capability.choices];
            if (!forms) forms = CapabilityTarget::forms(*capabilityQuery, choiceSets_[capability.choices]);
            // Capabilities match by the prefix rules alone, which need the first letter at a word start.
            const bool possible = std::ranges::any_of(*forms, [&](const auto& form) {
                return (form.bits & ~probe.bits) == 0 && (FuzzyMatcher::bit(form.text.front()) & probe.starts) != 0;
            });
            if (!possible) continue;
            score = CapabilityTarget::score(*forms, titles_[i], terms_[capability.term], capability.appLength);
        } else {
            // The prefix rules need the first letter at a word start.
            const auto fits = [&](std::u32string_view text, std::uint64_t textBits) {
                return (textBits & ~probe.bits) == 0 && (!strongOnly || (FuzzyMatcher::bit(text.front()) & probe.starts) != 0);
            };
            const bool byQuery = fits(prepared, queryBits);
            const bool byRemainder = probe.role == Role::definition && !remainder.empty() && fits(remainder, remainderBits);
            if (!byQuery && !byRemainder) continue;
            if (byQuery) score = match(prepared);
            if (byRemainder) {
                if (auto viaRemainder = match(remainder); viaRemainder && (!score || *viaRemainder > *score))
                    score = viaRemainder;
            }
        }
        if (!score) continue;
        // Even the largest run count would not lift this hit past the worst one kept: skip the lookup.
        if (worst && !ranksBefore(Ranked{i, bestWithUsage(*score)}, *worst)) continue;
        keep(Ranked{i, withUsageBonus(*score, countOf(i))});
    }
}

bool CommandIndex::ranksBefore(const Ranked& a, const Ranked& b) const {
    if (a.key != b.key) return a.key > b.key;
    // Plain byte order, which for UTF-8 is code point order: the same on every locale, with upper
    // case before lower case.
    if (const int c = commands_[a.entry].title().compare(commands_[b.entry].title()); c != 0) return c < 0;
    return a.entry < b.entry;
}

} // namespace kivo
