#include "KivoClipboard/ClipboardFilter.h"

#include "KivoClipboard/ClipboardEntry.h"

namespace kivo {

std::string_view rawValue(ClipboardFilter filter) {
    switch (filter) {
    case ClipboardFilter::all: return "All";
    case ClipboardFilter::text: return "Text";
    case ClipboardFilter::image: return "Images";
    case ClipboardFilter::file: return "Files";
    case ClipboardFilter::link: return "Links";
    case ClipboardFilter::pinned: return "Pinned";
    }
    return {};
}

template <>
std::optional<ClipboardFilter> fromRaw<ClipboardFilter>(std::string_view raw) {
    return fromRawAmong<ClipboardFilter>(allClipboardFilters, raw);
}

bool includes(ClipboardFilter filter, const ClipboardEntry& entry) {
    switch (filter) {
    case ClipboardFilter::all: return true;
    case ClipboardFilter::text: return entry.kind == ClipboardKind::text;
    case ClipboardFilter::image: return entry.kind == ClipboardKind::image;
    case ClipboardFilter::file: return entry.kind == ClipboardKind::file;
    case ClipboardFilter::link: return entry.kind == ClipboardKind::link;
    case ClipboardFilter::pinned: return entry.isPinned;
    }
    return false;
}

} // namespace kivo
