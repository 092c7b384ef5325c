#include "KivoCore/Files/NewestCandidates.h"

#include <gtest/gtest.h>

#include <string>

namespace kivo {
namespace {

// A store that has kept nothing yet takes another's blocks; what it keeps afterwards must not
// land on the paths it took.
TEST(NewestCandidates, PathsKeptAfterAbsorbingLeaveTheAbsorbedOnesIntact) {
    NewestCandidates kept({5});
    NewestCandidates part({5});
    const std::string_view first = part.keep("/root", "first.pdf");
    part.offer(0, {first, FileEntry::Date{}, FileEntry::Date{}, nullptr, std::nullopt});
    kept.absorb(std::move(part));

    const std::string_view second = kept.keep("/other", "second.pdf");
    kept.offer(0, {second, FileEntry::Date{}, FileEntry::Date{}, nullptr, std::nullopt});
    kept.sort();

    ASSERT_EQ(kept.group(0).size(), 2u);
    EXPECT_EQ(std::string(kept.group(0)[0].path), "/other/second.pdf");
    EXPECT_EQ(std::string(kept.group(0)[1].path), "/root/first.pdf");
}

} // namespace
} // namespace kivo
