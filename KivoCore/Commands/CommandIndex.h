#pragma once
// A fixed list of commands prepared once for matching, searched on every keystroke: the best
// local hits for a query, lifted a little by how often each command ran, or the most used
// commands when the query is empty. Immutable, so one index can be shared across threads.
#include "KivoCore/Actions/ParsedQuery.h"
#include "KivoCore/Capabilities/CapabilityTarget.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/UsageCounts.h"
#include "KivoCore/Matching/MatchTargetArena.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct SystemSources;

class CommandIndex {
    // Entry position with its sort key: the final score, or the run count when listing by usage.
    struct Ranked {
        std::size_t entry;
        std::int64_t key;

        friend bool operator==(const Ranked&, const Ranked&) = default;
    };

public:
    // Run counts matched to the entries of one index once, so that a search reads a count by entry
    // position instead of hashing ids. Make a new one when the counts or the index change; `search`
    // ignores one made for an index of another size.
    class Usage {
    public:
        Usage() = default;
        friend bool operator==(const Usage&, const Usage&) = default;

    private:
        friend class CommandIndex;
        std::vector<Ranked> used_;          // entries with a count, in entry order
        std::vector<std::uint32_t> at_;     // per entry: its place in `used_` plus one, or zero
    };

    CommandIndex() = default;
    // One entry per command, in order: nothing is dropped or merged, and the order breaks the
    // last ties of a search.
    explicit CommandIndex(std::vector<Command> commands);

    // The Mac scope's index, read from the disk anew on every call: the installed apps, the
    // System Settings panes, the system actions, then the capabilities of System Events and of every
    // installed app. Nothing is merged across those groups; their order breaks the last ties.
    // Slow (one Info.plist per app, every scripting definition): never on the main thread.
    static CommandIndex system(const SystemSources& sources);

    std::vector<Command> commands() const;

    Usage usage(const UsageCounts& counts) const;

    // At most `limit` hits, best first. `limit` must not be negative; a negative one yields nothing.
    std::vector<LocalHit> search(std::string_view query, const Usage& usage, int limit) const;
    // The same with the query's typed values already read (ParameterParser::parse of `query`), for a
    // caller that needs them too.
    std::vector<LocalHit> search(std::string_view query, const ParsedQuery& parsed, const Usage& usage,
                                 int limit) const;
    // The same, matching the counts to the entries first (for a single search).
    std::vector<LocalHit> search(std::string_view query, const UsageCounts& usage, int limit) const;

    friend bool operator==(const CommandIndex&, const CommandIndex&) = default;

private:
    // Entry positions whose command has this id, in no particular order.
    template <typename Visit>
    void forEachPosition(std::string_view id, Visit&& visit) const;
    // Scores every entry against a non-empty query and hands each hit to `keep`, in no particular
    // order (the ranking is total, so the kept head does not depend on it). `floor` tells the loop what a hit must beat to be kept, so it can skip what cannot.
    template <typename Floor, typename Keep>
    void scoreEntries(const ParsedQuery& parsed, std::u32string_view prepared, const Usage& usage, Floor&& floor,
                      Keep&& keep) const;
    // The one order of results: higher key first, then plain title order, then entry order.
    bool ranksBefore(const Ranked& a, const Ranked& b) const;
    std::string_view titleText(std::size_t entry) const;

    // What the search loop reads for every entry, packed apart from the commands so that rejecting
    // a command by its letters touches one small array instead of the whole command.
    enum class Role : std::uint8_t { plain, definition, capability };
    struct Probe {
        std::uint64_t bits;        // the title's letter mask; with a capability's name mask too
        std::uint64_t starts;      // the same for the scalars that begin a word
        std::uint32_t capability;  // position in `capabilities_` for a capability
        Role role;
        std::uint8_t first;        // the bit of the title's first scalar in a letter mask; 64 when empty
        std::uint16_t length;      // the title's scalars, at most 65,535: bounds its in-order score

        friend bool operator==(const Probe&, const Probe&) = default;
    };
    // A scriptable-app capability, matched through its name and app rather than its title alone.
    struct CapabilityEntry {
        std::uint32_t term;        // position of its name in `terms_`
        std::uint32_t appLength;   // scalars of the app name in the matcher's query form
        std::uint32_t choices;     // position of its choice words in `choiceSets_`

        friend bool operator==(const CapabilityEntry&, const CapabilityEntry&) = default;
    };

    std::vector<Command> commands_;
    // The titles' own bytes back to back, so that ties are broken without touching the commands.
    std::string titleText_;
    std::vector<std::uint32_t> titleEnds_;
    // Title targets in entry order, for the entries that pass the letter test: a one-letter query
    // scores nearly all of them.
    MatchTargetArena titles_;
    std::vector<Probe> probes_;
    std::vector<CapabilityEntry> capabilities_;
    MatchTargetArena terms_;
    // Each distinct set of choice words once (the first one empty): many capabilities share an
    // enumeration, and the query readings are made once per set and search.
    std::vector<CapabilityTarget::ChoiceWords> choiceSets_;
    // The words of all those sets: a query word outside it stays in every reading of the query.
    CapabilityTarget::ChoiceWords choiceWords_;
    // Open addressing over entry positions by the hash of the command id, so usage is matched by
    // looking up the few used ids instead of hashing every entry's id. Each slot holds the high half
    // of the hash above the position plus one; zero is a free slot.
    std::vector<std::uint64_t> idTable_;
    // For each bit of a letter mask, the entries with that letter at a word start (in the title or a
    // capability's name), in entry order: list b is startEntries_[startOffsets_[b], startOffsets_[b + 1]).
    // Strong matches need the query's first letter at a word start, so a short query that fills
    // its list with them never visits the rest.
    std::vector<std::uint32_t> startOffsets_;
    std::vector<std::uint32_t> startEntries_;
    // The same by the title's first scalar alone, so each entry is in one list: the entries that
    // can match from the start of the title, which outrank every other match.
    std::vector<std::uint32_t> firstOffsets_;
    std::vector<std::uint32_t> firstEntries_;
};

} // namespace kivo
