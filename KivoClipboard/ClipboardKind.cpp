#include "KivoClipboard/ClipboardKind.h"

namespace kivo {

std::string_view rawValue(ClipboardKind kind) {
    switch (kind) {
    case ClipboardKind::text: return "text";
    case ClipboardKind::link: return "link";
    case ClipboardKind::image: return "image";
    case ClipboardKind::file: return "file";
    }
    return {};
}

template <>
std::optional<ClipboardKind> fromRaw<ClipboardKind>(std::string_view raw) {
    return fromRawAmong<ClipboardKind>(allClipboardKinds, raw);
}

} // namespace kivo
