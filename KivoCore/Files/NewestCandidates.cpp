/*
 * Collects, for each group, the newest offered files up to that group's limit. Callers copy each
 * path into the block store with keep, offer candidates under those views, and call cut to trim
 * each group; absorb merges another collector, moving its blocks here first so its views stay
 * valid. Each group drops repeated paths through an open-addressing set of views whose clearing
 * costs one counter step, and sort gives the final newer-first order.
 */
#include "KivoCore/Files/NewestCandidates.h"

#include <algorithm>
#include <functional>

namespace kivo {

namespace {

bool newerFirst(const NewestCandidates::Candidate& a, const NewestCandidates::Candidate& b) {
    // Ties in time fall back to the path, so the order is strict and repeatable.
    return a.when != b.when ? a.when > b.when : a.path < b.path;
}

} // namespace

std::string_view NewestCandidates::PathStore::add(std::string_view prefix, std::string_view rest) {
    // The extra byte is the "/" joiner; no terminator is stored.
    const std::size_t size = prefix.size() + 1 + rest.size();
    // A path that does not fit starts a new block, wasting the rest of the old one; a path longer
    // than a block gets its own block of exactly its size.
    if (blocks_.empty() || used_ + size > blockSize) {
        blocks_.push_back(std::make_unique<char[]>(std::max(blockSize, size)));
        used_ = 0;
    }
    char* start = blocks_.back().get() + used_;
    std::copy(prefix.begin(), prefix.end(), start);
    start[prefix.size()] = '/';
    std::copy(rest.begin(), rest.end(), start + prefix.size() + 1);
    used_ += size;
    return {start, size};
}

void NewestCandidates::PathStore::take(PathStore&& other) {
    // Behind the current block, which stays the one being filled; with none, the other's last
    // block becomes it, filled as far as the other had filled it.
    if (blocks_.empty()) used_ = other.used_;
    blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    // Leaves `other` empty and reusable; its candidates' views now point into blocks owned here.
    other.blocks_.clear();
    other.used_ = 0;
}

void NewestCandidates::TakenPaths::clear() {
    // Slots from earlier rounds count as empty, so clearing costs nothing per slot.
    ++round_;
    used_ = 0;
}

bool NewestCandidates::TakenPaths::insert(std::string_view path) {
    // Growing at half load keeps an empty slot to end every probe; the first insert grows the
    // table to 64 slots.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    return place(path, std::hash<std::string_view>{}(path));
}

bool NewestCandidates::TakenPaths::place(std::string_view path, std::size_t hash) {
    // The mask needs a power-of-two size, which starting at 64 and doubling keeps.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.round != round_) {
            slot = {path, hash, round_};
            ++used_;
            return true;
        }
        // The cheap hash check comes before comparing the strings.
        if (slot.hash == hash && slot.path == path) return false;
    }
}

void NewestCandidates::TakenPaths::grow() {
    // The fresh slots carry round 0, which is never current, so they all start empty; only entries
    // of the round before the bump are placed again.
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::uint64_t previous = round_++;
    used_ = 0;
    for (const Slot& slot : old)
        if (slot.round == previous) place(slot.path, slot.hash);
}

NewestCandidates::NewestCandidates(std::vector<int> limits) {
    groups_.reserve(limits.size());
    // Negative limits become 0.
    for (const int limit : limits) groups_.push_back({std::max(limit, 0), {}, {}});
}

std::string_view NewestCandidates::keep(std::string_view prefix, std::string_view rest) { return store_.add(prefix, rest); }

void NewestCandidates::offer(std::size_t group, Candidate candidate) {
    Group& one = groups_[group];
    // No limit is applied here; a group grows until the next cut.
    if (one.taken.insert(candidate.path)) one.kept.push_back(std::move(candidate));
}

void NewestCandidates::cut() {
    for (Group& group : groups_) {
        auto& list = group.kept;
        if (list.size() <= static_cast<std::size_t>(group.limit)) continue;
        const auto limit = list.begin() + group.limit;
        // nth_element moves the `limit` newest to the front, unordered among themselves; a limit
        // of 0 skips it and empties the group.
        if (group.limit > 0) std::nth_element(list.begin(), limit - 1, list.end(), newerFirst);
        list.erase(limit, list.end());
        group.taken.clear();
        // The set is rebuilt from the kept files only, so a dropped path may be offered again
        // later; its text stays in the store.
        for (const Candidate& one : list) group.taken.insert(one.path);
    }
}

void NewestCandidates::absorb(NewestCandidates&& other) {
    // The store moves first so the views of the candidates offered below stay valid.
    store_.take(std::move(other.store_));
    // Groups of `other` beyond this object's count are dropped.
    for (std::size_t i = 0; i < groups_.size() && i < other.groups_.size(); ++i)
        for (Candidate& one : other.groups_[i].kept) offer(i, std::move(one));
    other.groups_.clear();
    cut();
}

void NewestCandidates::sort() {
    // cut leaves each group unordered, so this runs after the last cut.
    for (Group& group : groups_) std::sort(group.kept.begin(), group.kept.end(), newerFirst);
}

} // namespace kivo
