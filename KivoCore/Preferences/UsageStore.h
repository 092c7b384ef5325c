#pragma once
// How often the user ran each command, kept in the user defaults so the local search can lift
// the commands run most. Main thread only; the defaults must outlive the store.
#include "KivoCore/Commands/UsageCounts.h"
#include "Platform/UserDefaults.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kivo {

class UsageStore {
public:
    static constexpr std::string_view defaultsKey = "usage";

    struct Rename {
        std::string_view oldId;
        std::string_view currentId;
    };
    // Ids that older versions recorded under another name; their counts move to the current id.
    static constexpr std::array<Rename, 2> renamed{{
        {"action.Keep Awake for 1 Hour", "action.Keep Awake"},
        {"action.Toggle Dark Mode", "capability.com.apple.systemevents/aprp.thme"},
    }};

    // Loads the counts (a malformed stored value reads as none) and folds renamed ids into their
    // current ids, writing back only when something was renamed.
    explicit UsageStore(UserDefaults& defaults);

    UserDefaults& defaults() const { return *defaults_; }
    const UsageCounts& counts() const { return counts_; }
    // Changes whenever the counts do, and no two stores share one, so a reader can tell whether
    // what it derived from the counts is still current.
    std::uint64_t revision() const { return revision_; }

    // The counts the local search ranks with: none while learning from usage is off, without
    // forgetting them, so turning it back on restores the ranking.
    const UsageCounts& rankingCounts(bool enabled) const;
    // Counts one run and writes all counts at once; does nothing at all when not enabled.
    void record(const std::string& id, bool enabled);
    // Forgets every count and removes the stored key.
    void clear();

private:
    void write() const;

    UserDefaults* defaults_;  // a pointer so the store stays an assignable value
    UsageCounts counts_;
    std::uint64_t revision_;
};

} // namespace kivo
