/*
 * Looks up representations by exact type in the declared order; when a type appears twice, reading
 * and setData both act on the first one.
 */
#include "Platform/Pasteboard.h"

#include <algorithm>

namespace kivo {

std::vector<std::string> PasteboardItem::types() const {
    std::vector<std::string> result;
    // Skips types already listed, so each type appears once, at the position of its first
    // representation.
    for (const auto& representation : representations)
        if (std::ranges::find(result, representation.type) == result.end()) result.push_back(representation.type);
    return result;
}

bool PasteboardItem::declares(std::string_view type) const {
    return std::ranges::any_of(representations, [type](const auto& r) { return r.type == type; });
}

std::optional<Bytes> PasteboardItem::data(std::string_view type) const {
    for (const auto& representation : representations)
        if (representation.type == type) return representation.data;
    return std::nullopt;
}

std::optional<std::string> PasteboardItem::string(std::string_view type) const {
    auto bytes = data(type);
    if (!bytes) return std::nullopt;
    return stringOf(*bytes);
}

void PasteboardItem::setData(std::string type, Bytes data) {
    for (auto& representation : representations)
        if (representation.type == type) {
            representation.data = std::move(data);
            return;
        }
    representations.push_back({std::move(type), std::move(data)});
}

} // namespace kivo
