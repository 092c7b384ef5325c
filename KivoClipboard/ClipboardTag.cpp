/*
 * Maps each tag key to the raw name used in stored and displayed tags and back, and renders a tag
 * as its key's raw name, a colon and the value.
 */
#include "KivoClipboard/ClipboardTag.h"

namespace kivo {

std::string ClipboardTag::description() const { return std::string(rawValue(key)) + ":" + value; }

std::string_view rawValue(ClipboardTag::Key key) {
    switch (key) {
    case ClipboardTag::Key::category: return "category";
    case ClipboardTag::Key::app: return "app";
    case ClipboardTag::Key::bundle: return "bundle";
    case ClipboardTag::Key::source: return "source";
    case ClipboardTag::Key::site: return "site";
    case ClipboardTag::Key::linkSite: return "link-site";
    case ClipboardTag::Key::fileExtension: return "extension";
    }
    // Reached only for a Key value outside the listed cases, which yields an empty name.
    return {};
}

template <>
std::optional<ClipboardTag::Key> fromRaw<ClipboardTag::Key>(std::string_view raw) {
    return fromRawAmong<ClipboardTag::Key>(allClipboardTagKeys, raw);
}

} // namespace kivo
