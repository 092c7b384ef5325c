/*
 * Linear-probing hash table that starts at the hash's low bits in a power-of-two slot array. erase
 * leaves removed markers so probe chains stay intact, and insert's rehash drops those markers or
 * grows the array.
 */
#include "KivoClipboard/DeletionKeyTable.h"

namespace kivo {

// Rehashes once used slots would pass half the capacity. It doubles only when live pairs exceed a
// quarter; otherwise it keeps the size and just clears removed markers. The first insert goes from
// 0 slots to 64.
void DeletionKeyTable::insert(std::uint64_t hash, std::uint32_t term) {
    // At most half full, counting removed slots, so that probes stay short and always end.
    if ((used_ + 1) * 2 > slots_.size()) rehash(full_ + 1 > slots_.size() / 4 ? slots_.size() * 2 : slots_.size());
    std::size_t i = hash & mask();
    while (slots_[i].state == State::full) i = (i + 1) & mask();
    // A reused removed slot does not raise used_; a duplicate pair is stored again, not merged.
    if (slots_[i].state == State::empty) ++used_;
    slots_[i] = Slot{hash, term, State::full};
    ++full_;
}

void DeletionKeyTable::erase(std::uint64_t hash, std::uint32_t term) {
    if (slots_.empty()) return;
    for (std::size_t i = hash & mask(); slots_[i].state != State::empty; i = (i + 1) & mask()) {
        if (slots_[i].state == State::full && slots_[i].hash == hash && slots_[i].term == term) {
            slots_[i].state = State::removed;
            --full_;
            return;
        }
    }
}

void DeletionKeyTable::rehash(std::size_t capacity) {
    if (capacity < 64) capacity = 64;
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    full_ = used_ = 0;
    for (const Slot& slot : old) {
        if (slot.state != State::full) continue;
        std::size_t i = slot.hash & mask();
        while (slots_[i].state != State::empty) i = (i + 1) & mask();
        slots_[i] = slot;
        ++full_;
        ++used_;
    }
}

} // namespace kivo
