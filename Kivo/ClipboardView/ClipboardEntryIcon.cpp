#include "Kivo/ClipboardView/ClipboardEntryIcon.h"

namespace kivo {

std::string ClipboardEntryIcon::firstPath(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) return std::string(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

std::string_view ClipboardEntryIcon::symbol(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::text: return "text.alignleft";
    case ClipboardKind::link: return "link";
    case ClipboardKind::image: return "photo";
    case ClipboardKind::file: return "doc";
    }
    return "text.alignleft";
}

std::string_view ClipboardEntryIcon::name(Look look) {
    switch (look) {
    case Look::thumbnailFit: return "thumbnailFit";
    case Look::thumbnailFill: return "thumbnailFill";
    case Look::file: return "file";
    case Look::app: return "app";
    case Look::symbol: return "symbol";
    }
    return "symbol";
}

ClipboardEntryIcon ClipboardEntryIcon::choose(const ClipboardEntry& entry, bool hasThumbnail, ClipboardIcons& icons) {
    if (entry.kind == ClipboardKind::file) {
        if (hasThumbnail) return {Look::thumbnailFit, {}};
        return {Look::file, firstPath(entry.text)};
    }
    if (entry.kind == ClipboardKind::image && hasThumbnail) return {Look::thumbnailFill, {}};
    if (icons.app(entry.sourceAppID)) return {Look::app, entry.sourceAppID};
    return {Look::symbol, std::string(symbol(entry.kind))};
}

} // namespace kivo
