/*
 * Maps each clipboard category to its stored raw name and its search words through one constant
 * table indexed by the enumeration's value. Lookups by category read that row directly, while
 * parsing a raw name is handed to fromRawAmong over allClipboardCategories.
 */
#include "KivoClipboard/ClipboardCategory.h"

#include <algorithm>

namespace kivo {
namespace {

// One row of the table: the raw name and up to three search words. Word slots left out of an
// initializer stay empty string views, which searchWords treats as the end of the list.
struct CategoryInfo {
    std::string_view raw;
    std::array<std::string_view, 3> words;
};

// Indexed by the enumeration's value, in declaration order.
constexpr std::array<CategoryInfo, allClipboardCategories.size()> table{{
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
// An array takes fewer rows than its size without a word: each category must have its row.
static_assert(std::ranges::none_of(table, [](const CategoryInfo& info) { return info.raw.empty() || info.words[0].empty(); }),
              "a category without its row");

} // namespace

std::string_view rawValue(ClipboardCategory category) { return table[static_cast<std::size_t>(category)].raw; }

template <>
std::optional<ClipboardCategory> fromRaw<ClipboardCategory>(std::string_view raw) {
    return fromRawAmong<ClipboardCategory>(allClipboardCategories, raw);
}

std::span<const std::string_view> searchWords(ClipboardCategory category) {
    const auto& words = table[static_cast<std::size_t>(category)].words;
    // Stops at the first empty slot. For example, "link" gives {"link", "url"}, two words, while
    // "image" fills all three slots, so find returns end and all three are kept.
    return {words.begin(), std::find(words.begin(), words.end(), std::string_view())};
}

} // namespace kivo
