#include "KivoClipboard/DeletionKeyTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using namespace kivo;

TEST(DeletionKeyTable, AgreesWithAPlainMultimapThroughGrowthAndRemovals) {
    // Few distinct hashes, some equal modulo every table size, so probe chains run long and cross.
    std::mt19937 random(11);
    std::multimap<std::uint64_t, std::uint32_t> model;
    DeletionKeyTable table;
    auto hashes = [](std::uint64_t n) { return n % 3 == 0 ? n << 20 : n; };
    for (int step = 0; step < 20'000; ++step) {
        const std::uint64_t hash = hashes(random() % 200);
        const auto term = static_cast<std::uint32_t>(random() % 50);
        if (random() % 3 != 0) {
            table.insert(hash, term);
            model.emplace(hash, term);
        } else {
            table.erase(hash, term);
            auto [first, last] = model.equal_range(hash);
            auto found = std::find_if(first, last, [&](const auto& pair) { return pair.second == term; });
            if (found != last) model.erase(found);
        }
        if (step % 500 == 499) {
            ASSERT_EQ(table.size(), model.size()) << step;
            for (std::uint64_t n = 0; n < 200; ++n) {
                std::vector<std::uint32_t> seen, expected;
                table.forEach(hashes(n), [&](std::uint32_t t) { seen.push_back(t); });
                auto [first, last] = model.equal_range(hashes(n));
                for (auto it = first; it != last; ++it) expected.push_back(it->second);
                std::sort(seen.begin(), seen.end());
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(seen, expected) << "step " << step << " hash " << n;
            }
        }
    }
}
