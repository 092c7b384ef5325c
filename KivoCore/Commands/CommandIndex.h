#pragma once
// A fixed list of commands prepared once for matching, searched on every keystroke: the best
// local hits for a query, lifted a little by how often each command ran, or the most used
// commands when the query is empty. Immutable, so one index can be shared across threads.
#include "KivoCore/Capabilities/CapabilityTarget.h"
#include "KivoCore/Commands/Command.h"
#include "KivoCore/Commands/LocalHit.h"
#include "KivoCore/Commands/UsageCounts.h"
#include "KivoCore/Matching/MatchTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // An indexed command; its title target is kept in `targets_` at the same position.
    struct Entry {
        Command command;
        // Only for a scriptable-app capability; such a command is matched through it alone.
        std::optional<CapabilityTarget> capability;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Entry position with its sort key: the final score, or the run count when listing by usage.
    struct Ranked {
        std::size_t entry;
        std::int64_t key;
    };

    // Entries with a count, in entry order.
    std::vector<Ranked> usedEntries(const UsageCounts& usage) const;
    // Scores every entry against a non-empty query and hands each hit to `keep`, in entry order.
    template <typename Keep>
    void scoreEntries(std::string_view query, std::u32string_view prepared, const UsageCounts& usage,
                      Keep&& keep) const;
    // The one order of results: higher key first, then plain title order, then entry order.
    bool ranksBefore(const Ranked& a, const Ranked& b) const;

    // What the search loop reads for every entry, packed apart from the entries so that rejecting
    // a command by its letters touches one small array instead of the whole command.
    enum class Role : std::uint8_t { plain, definition, capability };
    struct Probe {
        std::uint64_t bits;  // the title's letter mask
        Role role;

        friend bool operator==(const Probe&, const Probe&) = default;
    };

    std::vector<Entry> entries_;
    // Title targets back to back, for the entries that pass the letter test: a one-letter query
    // scores nearly all of them.
    std::vector<MatchTarget> targets_;
    std::vector<Probe> probes_;
    // Entry positions by command id, so usage is matched by looking up the few used ids instead of
    // hashing the id of every entry on every keystroke.
    std::unordered_multimap<std::string, std::size_t> positionsByID_;
    bool hasCapabilities_ = false;
};

} // namespace kivo
