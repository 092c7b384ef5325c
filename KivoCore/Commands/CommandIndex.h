#pragma once
// A fixed list of commands prepared once for matching, searched on every keystroke: the best
// local hits for a query, lifted a little by how often each command ran, or the most used
// commands when the query is empty. Immutable, so one index can be shared across threads.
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
public:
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

    // At most `limit` hits, best first. `limit` must not be negative; a negative one yields nothing.
    std::vector<LocalHit> search(std::string_view query, const UsageCounts& usage, int limit) const;

    friend bool operator==(const CommandIndex&, const CommandIndex&) = default;

private:
    // Entry position with its sort key: the final score, or the run count when listing by usage.
    struct Ranked {
        std::size_t entry;
        std::int64_t key;
    };

    // Entries with a count, in entry order.
    std::vector<Ranked> usedEntries(const UsageCounts& usage) const;
    // Entry positions whose command has this id, in no particular order.
    template <typename Visit>
    void forEachPosition(std::string_view id, Visit&& visit) const;
    // Scores every entry against a non-empty query and hands each hit to `keep`, in entry order.
    // `floor` tells the loop what a hit must beat to be kept, so it can skip what cannot.
    template <typename Floor, typename Keep>
    void scoreEntries(std::string_view query, std::u32string_view prepared, const UsageCounts& usage,
                      Floor&& floor, Keep&& keep) const;
    // The one order of results: higher key first, then plain title order, then entry order.
    bool ranksBefore(const Ranked& a, const Ranked& b) const;

    // What the search loop reads for every entry, packed apart from the commands so that rejecting
    // a command by its letters touches one small array instead of the whole command.
    enum class Role : std::uint8_t { plain, definition, capability };
    struct Probe {
        std::uint64_t bits;        // the title's letter mask; with a capability's name mask too
        std::uint64_t starts;      // the same for the scalars that begin a word
        std::uint32_t capability;  // position in `capabilities_` for a capability
        Role role;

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
    // Title targets in entry order, for the entries that pass the letter test: a one-letter query
    // scores nearly all of them.
    MatchTargetArena titles_;
    std::vector<Probe> probes_;
    std::vector<CapabilityEntry> capabilities_;
    MatchTargetArena terms_;
    // Each distinct set of choice words once (the first one empty): many capabilities share an
    // enumeration, and the query readings are made once per set and search.
    std::vector<CapabilityTarget::ChoiceWords> choiceSets_;
    // Open addressing over entry positions by the hash of the command id, so usage is matched by
    // looking up the few used ids instead of hashing every entry's id. Each slot holds the high half
    // of the hash above the position plus one; zero is a free slot.
    std::vector<std::uint64_t> idTable_;
};

} // namespace kivo
