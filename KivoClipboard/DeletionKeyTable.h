#pragma once
// The search index's deletion keys: pairs of (key hash, term id), many terms per hash, in one flat
// open-addressing table. Hundreds of thousands of pairs come and go with the entries; a node per
// pair made building the index several times slower.
#include <cstdint>
#include <vector>

namespace kivo {

class DeletionKeyTable {
public:
    void insert(std::uint64_t hash, std::uint32_t term);
    // Removes one pair equal to (hash, term), when there is one.
    void erase(std::uint64_t hash, std::uint32_t term);

    template <typename Visit>
    void forEach(std::uint64_t hash, Visit visit) const {
        if (slots_.empty()) return;
        for (std::size_t i = hash & mask(); slots_[i].state != State::empty; i = (i + 1) & mask()) {
            if (slots_[i].state == State::full && slots_[i].hash == hash) visit(slots_[i].term);
        }
    }
    template <typename Visit>
    void forAll(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.state == State::full) visit(slot.hash, slot.term);
        }
    }
    std::size_t size() const { return full_; }

private:
    enum class State : std::uint8_t { empty, full, removed };
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t term = 0;
        State state = State::empty;
    };
    std::size_t mask() const { return slots_.size() - 1; }
    void rehash(std::size_t capacity);

    std::vector<Slot> slots_;
    std::size_t full_ = 0;
    std::size_t used_ = 0;  // full and removed slots: both lengthen probes
};

} // namespace kivo
