#include "KivoClipboard/ClipboardCategory.h"

#include <vector>

namespace kivo {
namespace {

struct CategoryInfo {
    std::string_view raw;
    std::vector<std::string_view> words;
};

// Indexed by the enumeration's value, in declaration order.
const std::array<CategoryInfo, 23>& table() {
    static const std::array<CategoryInfo, 23> info{{
        {"text", {"text"}},
        {"link", {"link", "url"}},
        {"image", {"image", "picture", "photo"}},
        {"file", {"file"}},
        {"web", {"web"}},
        {"email", {"email", "mail"}},
        {"phone", {"phone", "number"}},
        {"address", {"address"}},
        {"date", {"date"}},
        {"number", {"number"}},
        {"color", {"color", "colour"}},
        {"path", {"path"}},
        {"token", {"token", "key"}},
        {"json", {"json"}},
        {"code", {"code", "snippet"}},
        {"markdown", {"markdown"}},
        {"folder", {"folder"}},
        {"application", {"app", "application"}},
        {"pdf", {"pdf"}},
        {"video", {"video", "movie"}},
        {"audio", {"audio", "sound"}},
        {"archive", {"archive", "zip"}},
        {"document", {"document"}},
    }};
    return info;
}

} // namespace

std::string_view rawValue(ClipboardCategory category) { return table()[static_cast<std::size_t>(category)].raw; }

template <>
std::optional<ClipboardCategory> fromRaw<ClipboardCategory>(std::string_view raw) {
    return fromRawAmong<ClipboardCategory>(allClipboardCategories, raw);
}

std::span<const std::string_view> searchWords(ClipboardCategory category) {
    return table()[static_cast<std::size_t>(category)].words;
}

} // namespace kivo
