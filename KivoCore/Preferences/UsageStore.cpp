/*
 * Keeps per-command run counts in memory and mirrors them into one dictionary under the "usage"
 * defaults key. The constructor loads the stored dictionary, folds renamed ids into their current
 * ids and stamps a fresh revision; record and clear then change the counts, take a new revision
 * and rewrite or remove the stored key, so memory and the defaults agree after each call.
 */
#include "KivoCore/Preferences/UsageStore.h"

#include <atomic>
#include <limits>

namespace kivo {
namespace {

// Counts come from a file the user can edit: a sum past the largest count stays there rather
// than overflowing.
std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

UsageCounts loadCounts(const UserDefaults& defaults) {
    auto stored = defaults.dictionary(std::string(UsageStore::defaultsKey));
    if (!stored) return {};
    UsageCounts counts;
    for (const auto& [id, value] : *stored) {
        const std::int64_t* count = value.as<std::int64_t>();
        // A single entry that is not an integer discards the whole dictionary, not just that
        // entry.
        if (!count) return {};
        counts.emplace(id, *count);
    }
    return counts;
}

std::uint64_t nextRevision() {
    // One counter shared by the whole process, so no two stores, and no two changes of one store,
    // get the same revision.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

UsageStore::UsageStore(UserDefaults& defaults)
    : defaults_(&defaults), counts_(loadCounts(defaults)), revision_(nextRevision()) {
    bool migrated = false;
    for (const Rename& rename : renamed) {
        auto old = counts_.find(std::string(rename.oldId));
        if (old == counts_.end()) continue;
        const std::int64_t count = old->second;
        counts_.erase(old);
        // operator[] starts a missing current id at zero, so an old count of 3 moved onto a
        // current count of 5 leaves 8.
        std::int64_t& current = counts_[std::string(rename.currentId)];
        current = saturatingSum(current, count);
        migrated = true;
    }
    if (migrated) write();
}

const UsageCounts& UsageStore::rankingCounts(bool enabled) const {
    static const UsageCounts none;
    return enabled ? counts_ : none;
}

void UsageStore::record(const std::string& id, bool enabled) {
    if (!enabled) return;
    std::int64_t& count = counts_[id];
    count = saturatingSum(count, 1);
    revision_ = nextRevision();
    write();
}

void UsageStore::clear() {
    counts_.clear();
    revision_ = nextRevision();
    defaults_->remove(std::string(defaultsKey));
}

void UsageStore::write() const {
    DefaultsValue::Dictionary stored;
    for (const auto& [id, count] : counts_) stored.emplace(id, DefaultsValue(count));
    defaults_->set(std::string(defaultsKey), std::move(stored));
}

} // namespace kivo
