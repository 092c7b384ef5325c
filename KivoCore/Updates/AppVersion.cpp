/*
 * Parses dotted decimal version text into numeric components and orders versions component by
 * component, reading a missing component as 0, so "1.2" equals "1.2.0" and "1.10" is above "1.9".
 */
#include "KivoCore/Updates/AppVersion.h"

#include <algorithm>

namespace kivo {

namespace {
// Keeps each number within 32 bits and a hostile feed from handing us megabytes of dots.
constexpr std::size_t maxDigits = 9;
constexpr std::size_t maxComponents = 8;
}

std::optional<AppVersion> AppVersion::parse(std::string_view text) {
    std::vector<std::uint32_t> components;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('.', start);
        std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty part rejects empty text and leading, trailing or doubled dots; a ninth
        // component fails before it is read.
        if (part.empty() || part.size() > maxDigits || components.size() == maxComponents) return std::nullopt;
        if (!std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
        std::uint32_t value = 0;
        // Nine digits reach at most 999999999, so this never wraps.
        for (char c : part) value = value * 10 + static_cast<std::uint32_t>(c - '0');
        components.push_back(value);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return AppVersion(std::string(text), std::move(components));
}

std::strong_ordering operator<=>(const AppVersion& a, const AppVersion& b) {
    std::size_t count = std::max(a.components_.size(), b.components_.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t left = i < a.components_.size() ? a.components_[i] : 0;
        std::uint32_t right = i < b.components_.size() ? b.components_[i] : 0;
        if (auto order = left <=> right; order != 0) return order;
    }
    // The stored text plays no part in the order.
    return std::strong_ordering::equal;
}

} // namespace kivo
