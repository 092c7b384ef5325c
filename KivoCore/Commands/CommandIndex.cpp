#include "KivoCore/Commands/CommandIndex.h"

#include "KivoCore/Actions/ParameterParser.h"
#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Catalog/AppScan.h"
#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "KivoCore/Matching/FuzzyMatcher.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <functional>
#include <limits>
#include <map>
#include <unordered_map>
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
    std::vector<Command> settings = Catalog::settings();
    std::vector<Command> actions = Catalog::actions(sources.homeFolder);
    if (sources.wording) {
        settings = sources.wording->apply(std::move(settings));
        actions = sources.wording->apply(std::move(actions));
    }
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
    // Thousands of capabilities share a few apps and choice lists, and breaking their names into
    // words (case mapping, graphemes) was most of a build: each distinct one is read once.
    std::unordered_map<std::string_view, std::uint32_t> appLengths;
    std::unordered_map<std::string, std::uint32_t> choicesByNames;
    std::string namesKey;
    titleText_.reserve(titleBytes);
    titleEnds_.reserve(commands_.size());
    for (const Command& command : commands_) {
        titleText_ += command.title();
        titleEnds_.push_back(static_cast<std::uint32_t>(titleText_.size()));
        const std::size_t at = titles_.add(command.title());
        const MatchTargetView title = titles_[at];
        const auto first = static_cast<std::uint8_t>(title.length ? std::countr_zero(FuzzyMatcher::bit(title.scalar(0))) : 64);
        const auto scalars = static_cast<std::uint16_t>(std::min<std::size_t>(title.length, 0xFFFF));
        Probe probe{titles_.bits(at), titles_.wordStartBits(at), 0, Role::plain, first, scalars};
        if (const Capability* capability = capabilityOf(command)) {
            CapabilityEntry entry{};
            entry.term = static_cast<std::uint32_t>(terms_.add(capability->name()));
            const std::string& app = capability->app().name;
            auto length = appLengths.find(app);
            if (length == appLengths.end())
                length = appLengths.emplace(app, static_cast<std::uint32_t>(FuzzyMatcher::prepare(app).size())).first;
            entry.appLength = length->second;
            const auto* enumeration =
                capability->value() ? capability->value()->getIf<Capability::Value::Enumeration>() : nullptr;
            if (enumeration) {
                // Length before each name, so that no two lists of names give one key.
                namesKey.clear();
                for (const auto& enumerator : enumeration->enumerators) {
                    const auto size = static_cast<std::uint32_t>(enumerator.name.size());
                    namesKey.append(reinterpret_cast<const char*>(&size), sizeof size).append(enumerator.name);
                }
                auto known = choicesByNames.find(namesKey);
                if (known == choicesByNames.end()) {
                    std::uint32_t position = 0;
                    if (CapabilityTarget::ChoiceWords words = CapabilityTarget::choiceWordsOf(*capability); !words.empty()) {
                        const auto [found, added] =
                            setPositions.try_emplace(std::move(words), static_cast<std::uint32_t>(choiceSets_.size()));
                        if (added) choiceSets_.push_back(found->first);
                        position = found->second;
                    }
                    known = choicesByNames.emplace(namesKey, position).first;
                }
                entry.choices = known->second;
            }
            probe = {probe.bits | terms_.bits(entry.term), probe.starts | terms_.wordStartBits(entry.term),
                     static_cast<std::uint32_t>(capabilities_.size()), Role::capability, first, scalars};
            capabilities_.push_back(entry);
        } else if (command.target().getIf<Command::Target::Definition>()) {
            probe.role = Role::definition;
        }
        probes_.push_back(probe);
    }

    startOffsets_.assign(65, 0);
    for (const Probe& probe : probes_)
        for (std::uint64_t rest = probe.starts; rest; rest &= rest - 1) ++startOffsets_[std::countr_zero(rest) + 1];
    for (std::size_t b = 1; b < startOffsets_.size(); ++b) startOffsets_[b] += startOffsets_[b - 1];
    startEntries_.resize(startOffsets_.back());
    {
        std::vector<std::uint32_t> next(startOffsets_.begin(), startOffsets_.end() - 1);
        for (std::size_t i = 0; i < probes_.size(); ++i)
            for (std::uint64_t rest = probes_[i].starts; rest; rest &= rest - 1)
                startEntries_[next[std::countr_zero(rest)]++] = static_cast<std::uint32_t>(i);
    }

    for (const auto& set : choiceSets_) choiceWords_.insert(set.begin(), set.end());

    firstOffsets_.assign(66, 0);
    for (const Probe& probe : probes_) ++firstOffsets_[probe.first + 1u];
    for (std::size_t b = 1; b < firstOffsets_.size(); ++b) firstOffsets_[b] += firstOffsets_[b - 1];
    firstEntries_.resize(firstOffsets_.back());
    {
        std::vector<std::uint32_t> next(firstOffsets_.begin(), firstOffsets_.end() - 1);
        for (std::size_t i = 0; i < probes_.size(); ++i) firstEntries_[next[probes_[i].first]++] = static_cast<std::uint32_t>(i);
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

std::string_view CommandIndex::titleText(std::size_t entry) const {
    const std::uint32_t begin = entry == 0 ? 0 : titleEnds_[entry - 1];
    return std::string_view(titleText_).substr(begin, titleEnds_[entry] - begin);
}

CommandIndex::Usage CommandIndex::usage(const UsageCounts& counts) const {
    Usage resolved;
    if (counts.empty() || commands_.empty()) return resolved;
    // Look up from the smaller side: a menu index holds few commands, the counts may name many.
    if (counts.size() < commands_.size()) {
        for (const auto& [id, count] : counts) {
            forEachPosition(id, [&, count = count](std::size_t position) { resolved.used_.push_back({position, count}); });
        }
        std::ranges::sort(resolved.used_, {}, &Ranked::entry);
    } else {
        for (std::size_t i = 0; i < commands_.size(); ++i) {
            if (const auto found = counts.find(commands_[i].id()); found != counts.end())
                resolved.used_.push_back({i, found->second});
        }
    }
    if (resolved.used_.empty()) return resolved;
    resolved.at_.assign(commands_.size(), 0);
    for (std::size_t u = 0; u < resolved.used_.size(); ++u)
        resolved.at_[resolved.used_[u].entry] = static_cast<std::uint32_t>(u + 1);
    return resolved;
}

std::vector<LocalHit> CommandIndex::search(std::string_view query, const UsageCounts& usage, int limit) const {
    return search(query, this->usage(usage), limit);
}

std::vector<LocalHit> CommandIndex::search(std::string_view query, const Usage& usage, int limit) const {
    if (limit <= 0) return {};
    return search(query, ParameterParser::parse(query), usage, limit);
}

std::vector<LocalHit> CommandIndex::search(std::string_view query, const ParsedQuery& parsed, const Usage& given,
                                           int limit) const {
    if (limit <= 0) return {};
    static const Usage none;
    const Usage& usage = given.at_.size() == commands_.size() ? given : none;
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
    if (prepared.empty()) std::ranges::for_each(usage.used_, keep);
    // A default index has no lists either.
    else if (!commands_.empty()) scoreEntries(parsed, prepared, usage, floor, keep);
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

template <typename Floor, typename Keep>
void CommandIndex::scoreEntries(const ParsedQuery& parsed, std::u32string_view prepared, const Usage& usage,
                                Floor&& floor, Keep&& keep) const {
    // Only an amount (a span, a time, a percentage, a number) lets actions match on the words left
    // over; an on/off alone does not.
    const bool hasAmount = std::ranges::any_of(
        parsed.values, [](const ParsedValue& value) { return value.getIf<ParsedValue::Toggle>() == nullptr; });
    const std::u32string remainder = hasAmount ? FuzzyMatcher::prepare(parsed.remainder) : std::u32string();
    const std::optional<CapabilityQuery> capabilityQuery =
        capabilities_.empty() ? std::nullopt : std::optional<CapabilityQuery>(CapabilityQuery(parsed.remainder));
    // The readings of the capability query, made the first time a capability with those choice words
    // comes up, with the two masks of each reading side by side for the check every capability takes.
    struct Lead {
        std::uint64_t bits;
        std::uint64_t front;
    };
    struct Readings {
        bool made = false;
        std::size_t longest = 0;
        std::vector<CapabilityTarget::Form> forms;
        std::vector<Lead> leads;
    };
    std::vector<Readings> readingsBySet(capabilityQuery ? choiceSets_.size() : 0);

    // The matcher would reject on these masks too, but only after loading the entry.
    const std::uint64_t queryBits = FuzzyMatcher::bits(prepared);
    const std::uint64_t remainderBits = FuzzyMatcher::bits(remainder);
    const auto countOf = [&](std::size_t i) -> std::optional<std::int64_t> {
        if (usage.at_.empty() || usage.at_[i] == 0) return std::nullopt;
        return usage.used_[usage.at_[i] - 1].key;
    };

    // Every strong match begins one of these scalars at a word start of the title or the name: the
    // query, the words left after a typed value, or a reading of the capability query.
    std::uint64_t leading = FuzzyMatcher::bit(prepared.front());
    if (!remainder.empty()) leading |= FuzzyMatcher::bit(remainder.front());
    if (capabilityQuery) leading |= CapabilityTarget::leadingBits(*capabilityQuery);

    // The letters each kind of entry needs to match at all, by Role: the query's; for an action,
    // those the query and the words left after a typed value share; for a capability, those every
    // reading keeps (a reading drops only words that are some enumeration's choice, and a variant
    // too short to be read gives none).
    std::uint64_t capabilityNeeds = 0;
    if (capabilityQuery) {
        capabilityNeeds = FuzzyMatcher::bits(capabilityQuery->prepared);
        for (std::size_t v = 0; v < capabilityQuery->variants.size(); ++v) {
            if (capabilityQuery->variantForms[v].size() < CapabilityTarget::minimumFormLength) continue;
            std::uint64_t kept = 0;
            for (std::size_t w = 0; w < capabilityQuery->variants[v].size(); ++w)
                if (!choiceWords_.contains(capabilityQuery->variants[v][w]))
                    kept |= FuzzyMatcher::bits(capabilityQuery->variantWordForms[v][w]);
            capabilityNeeds &= kept;
        }
    }
    const std::uint64_t needs[] = {queryBits, remainder.empty() ? queryBits : queryBits & remainderBits, capabilityNeeds};

    // Inlined into each loop below: a call per entry costs more than most visits do.
    const auto visit = [&](std::size_t i) __attribute__((always_inline)) {
        const Probe probe = probes_[i];
        // Most entries fail on their letters alone, so that test comes before anything else is read;
        // a capability also needs a leading scalar at a word start of its title or name.
        if ((needs[static_cast<std::size_t>(probe.role)] & ~probe.bits) != 0 ||
            (probe.role == Role::capability && (probe.starts & leading) == 0))
            return;
        // Once the list is full of strong hits, nothing weaker can enter: usage lifts a weak match
        // to 799 at most. Then only the (much cheaper) prefix rules need to run.
        const Ranked* worst = floor();
        const bool strongOnly = worst && worst->key >= FuzzyMatcher::strongMatch;
        // Once even a later-word match with the largest run count falls short, only a match from
        // the title's first scalar can enter, and it begins with one of the leading scalars.
        if (worst && worst->key > bestWithUsage(FuzzyMatcher::laterWordCeiling) &&
            (probe.first >= 64 || ((std::uint64_t{1} << probe.first) & leading) == 0))
            return;
        const auto match = [&](std::u32string_view text) -> std::optional<int> {
            // An in-order match that even the largest run count would not lift past the worst hit
            // kept is not worth its pass over the title: only the prefix rules can still place it.
            if (strongOnly ||
                (worst && bestWithUsage(FuzzyMatcher::weakCeiling(text, probe.starts, probe.length)) < worst->key)) {
                if ((FuzzyMatcher::bit(text.front()) & probe.starts) == 0) return std::nullopt;
                return FuzzyMatcher::strongScore(text, titles_[i]);
            }
            return FuzzyMatcher::score(text, titles_[i]);
        };
        std::optional<int> score;
        if (probe.role == Role::capability) {
            const CapabilityEntry& capability = capabilities_[probe.capability];
            Readings& readings = readingsBySet[capability.choices];
            if (!readings.made) {
                readings.forms = CapabilityTarget::forms(*capabilityQuery, choiceSets_[capability.choices]);
                for (const auto& form : readings.forms) {
                    readings.leads.push_back({form.bits, FuzzyMatcher::bit(form.text.front())});
                    readings.longest = std::max(readings.longest, form.text.size());
                }
                readings.made = true;
            }
            // Capabilities match by the prefix rules alone, which need the first letter at a word start.
            const bool possible = std::ranges::any_of(readings.leads, [&](const Lead& lead) {
                return (lead.bits & ~probe.bits) == 0 && (lead.front & probe.starts) != 0;
            });
            if (!possible) return;
            // Past the name's best score only the title counts, and only for a reading longer than
            // the app's name.
            if (worst && worst->key > bestWithUsage(CapabilityTarget::bestNameScore) &&
                readings.longest <= capability.appLength)
                return;
            score = CapabilityTarget::score(readings.forms, titles_[i], terms_[capability.term], capability.appLength);
        } else {
            // The prefix rules need the first letter at a word start.
            const auto fits = [&](std::u32string_view text, std::uint64_t textBits) {
                return (textBits & ~probe.bits) == 0 && (!strongOnly || (FuzzyMatcher::bit(text.front()) & probe.starts) != 0);
            };
            const bool byQuery = fits(prepared, queryBits);
            const bool byRemainder = probe.role == Role::definition && !remainder.empty() && fits(remainder, remainderBits);
            if (!byQuery && !byRemainder) return;
            if (byQuery) score = match(prepared);
            if (byRemainder) {
                if (auto viaRemainder = match(remainder); viaRemainder && (!score || *viaRemainder > *score))
                    score = viaRemainder;
            }
        }
        if (!score) return;
        // Even the largest run count would not lift this hit past the worst one kept: skip the lookup.
        if (worst && !ranksBefore(Ranked{i, bestWithUsage(*score)}, *worst)) return;
        keep(Ranked{i, withUsageBonus(*score, countOf(i))});
    };

    const auto firstLeads = [&](const Probe& probe) {
        return probe.first < 64 && ((std::uint64_t{1} << probe.first) & leading) != 0;
    };
    const auto beats = [&](int best) {
        const Ranked* worst = floor();
        return worst && worst->key > bestWithUsage(best);
    };
    // With several leading scalars (a query of several words) the lists overlap and cover most
    // entries, and visiting them first only delays the strong hits that let the rest be skipped
    // cheaply: one pass in entry order does less.
    if (std::popcount(leading) > 1) {
        for (std::size_t i = 0; i < probes_.size(); ++i) visit(i);
        return;
    }
    // First the titles that begin with a leading scalar: the only ones that can match from the
    // start of the title, which outranks everything else.
    for (std::uint64_t rest = leading; rest; rest &= rest - 1) {
        const auto b = static_cast<std::size_t>(std::countr_zero(rest));
        for (std::uint32_t k = firstOffsets_[b]; k < firstOffsets_[b + 1]; ++k) visit(firstEntries_[k]);
    }
    if (beats(FuzzyMatcher::laterWordCeiling)) return;

    std::size_t listed = 0;
    for (std::uint64_t rest = leading; rest; rest &= rest - 1) {
        const auto b = static_cast<std::size_t>(std::countr_zero(rest));
        listed += startOffsets_[b + 1] - startOffsets_[b];
    }
    // When the lists cover most entries, one pass in entry order reads memory in the cheapest order.
    if (2 * listed > probes_.size()) {
        for (std::size_t i = 0; i < probes_.size(); ++i)
            if (!firstLeads(probes_[i])) visit(i);
        return;
    }
    // Then the other entries that can match strongly, each once: in the list of the lowest leading
    // bit it has at a word start.
    for (std::uint64_t rest = leading; rest; rest &= rest - 1) {
        const auto b = static_cast<std::size_t>(std::countr_zero(rest));
        const std::uint64_t earlier = leading & ((std::uint64_t{1} << b) - 1);
        for (std::uint32_t k = startOffsets_[b]; k < startOffsets_[b + 1]; ++k) {
            const std::uint32_t i = startEntries_[k];
            if ((probes_[i].starts & earlier) == 0 && !firstLeads(probes_[i])) visit(i);
        }
    }
    // The rest can only match weakly, which matters only while the list has room for a weak hit.
    if (beats(FuzzyMatcher::strongMatch - 1)) return;
    for (std::size_t i = 0; i < probes_.size(); ++i)
        if ((probes_[i].starts & leading) == 0 && !firstLeads(probes_[i])) visit(i);
}

bool CommandIndex::ranksBefore(const Ranked& a, const Ranked& b) const {
    if (a.key != b.key) return a.key > b.key;
    // Plain byte order, which for UTF-8 is code point order: the same on every locale, with upper
    // case before lower case.
    if (const int c = titleText(a.entry).compare(titleText(b.entry)); c != 0) return c < 0;
    return a.entry < b.entry;
}

} // namespace kivo
