// The table of kinds against the engine: every kind has its row, and the row's filter is the one
// that lists that kind and no other.
#include "Kivo/Clipboard/ClipboardKinds.h"
#include "KivoClipboard/ClipboardEntry.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

ClipboardEntry entryOf(ClipboardKind kind) {
    return ClipboardEntry(Uuid::random(), "title", "text", kind, "", "", ClipboardEntry::Date{}, false, 0, {});
}

TEST(ClipboardKinds, EachRowIsItsKindsAndItsFilterListsThatKindAlone) {
    for (ClipboardKind kind : allClipboardKinds) {
        const ClipboardKindRow row = clipboardKindRow(kind);
        SCOPED_TRACE(std::string(rawValue(kind)));
        EXPECT_EQ(row.kind, kind);
        EXPECT_FALSE(row.typeName.empty());
        EXPECT_FALSE(row.symbol.empty());
        for (ClipboardKind other : allClipboardKinds) EXPECT_EQ(includes(row.filter, entryOf(other)), other == kind);
    }
}

} // namespace
} // namespace kivo
