#pragma once
// One searchable fact about a copy: what it is, which app made it, where it came from.
#include "Platform/Hash.h"
#include "Platform/RawValue.h"

#include <array>
#include <string>
#include <string_view>

namespace kivo {

struct ClipboardTag {
    enum class Key { category, app, bundle, source, site, linkSite, fileExtension };

    Key key = Key::category;
    std::string value;

    // "key:value" with the key's raw value.
    std::string description() const;

    friend bool operator==(const ClipboardTag&, const ClipboardTag&) = default;
};

inline constexpr std::array<ClipboardTag::Key, 7> allClipboardTagKeys{
    ClipboardTag::Key::category, ClipboardTag::Key::app,      ClipboardTag::Key::bundle,
    ClipboardTag::Key::source,   ClipboardTag::Key::site,     ClipboardTag::Key::linkSite,
    ClipboardTag::Key::fileExtension};

// "link-site" and "extension" differ from their case names.
std::string_view rawValue(ClipboardTag::Key key);
template <>
std::optional<ClipboardTag::Key> fromRaw<ClipboardTag::Key>(std::string_view raw);

} // namespace kivo

template <>
struct std::hash<kivo::ClipboardTag::Key> : kivo::RawValueHash<kivo::ClipboardTag::Key> {};

template <>
struct std::hash<kivo::ClipboardTag> {
    std::size_t operator()(const kivo::ClipboardTag& tag) const noexcept {
        std::size_t seed = 0;
        kivo::hashAppend(seed, tag.key);
        kivo::hashAppend(seed, tag.value);
        return seed;
    }
};
