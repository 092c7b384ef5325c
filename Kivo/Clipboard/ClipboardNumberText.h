#pragma once
// Sizes and counts as the user's locale writes them: one way for the detail pane and for what
// the history says of a copy.
#include "Platform/Locale.h"

#include <cstdint>
#include <string>

namespace kivo {

struct ClipboardNumberText {
    // In decimal units with one digit after the point, such as "1.6 MB"; "Zero bytes" for none.
    static std::string size(std::int64_t bytes, const Locale& locale);
    // With the locale's digit grouping, such as "14,990".
    static std::string grouped(std::uint64_t count, const Locale& locale);
};

} // namespace kivo
