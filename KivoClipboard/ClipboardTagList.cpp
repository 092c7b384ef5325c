/*
 * Converts a tag list to and from its stored JSON text. encoded builds the array by hand through
 * appendString, so the exact bytes are fixed: compact layout, escaped slashes, raw non-ASCII.
 * decoded parses with nlohmann::json without exceptions and rejects the whole list when any
 * element is malformed or names an unknown key.
 */
#include "KivoClipboard/ClipboardTagList.h"

#include "Platform/Text.h"

#include <nlohmann/json.hpp>

namespace kivo::ClipboardTagList {
namespace {

void appendString(std::string& out, std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Stored text is always UTF-8; anything else becomes U+FFFD rather than an unreadable document.
    for (char32_t c : text::toScalars(value)) {
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'/': out += "\\/"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        case U'\b': out += "\\b"; break;
        case U'\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                // Re-encodes the single scalar to UTF-8, so non-ASCII text is stored as is, not
                // escaped.
                out += text::fromScalars(std::u32string_view(&c, 1));
            }
        }
    }
    out += '"';
}

} // namespace

std::string encoded(const std::vector<ClipboardTag>& tags) {
    std::string out = "[";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"key\":";
        appendString(out, rawValue(tags[i].key));
        out += ",\"value\":";
        appendString(out, tags[i].value);
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<std::vector<ClipboardTag>> decoded(std::string_view json) {
    // With exceptions off, invalid JSON yields a discarded value, which is not an array, so
    // malformed input also returns nullopt.
    nlohmann::json document = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!document.is_array()) return std::nullopt;
    std::vector<ClipboardTag> tags;
    tags.reserve(document.size());
    for (const auto& element : document) {
        if (!element.is_object()) return std::nullopt;
        auto key = element.find("key");
        auto value = element.find("value");
        if (key == element.end() || value == element.end() || !key->is_string() || !value->is_string()) {
            return std::nullopt;
        }
        auto parsedKey = fromRaw<ClipboardTag::Key>(key->get_ref<const std::string&>());
        if (!parsedKey) return std::nullopt;
        tags.push_back(ClipboardTag{*parsedKey, value->get<std::string>()});
    }
    return tags;
}

} // namespace kivo::ClipboardTagList
