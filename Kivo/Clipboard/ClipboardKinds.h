#pragma once
// The history's table of kinds of copy: one row per kind with what the app does differently for
// it. Storing, combining and tagging a kind are the engine's. Without a default the switch fails
// the build for a kind that has no row.
#include "KivoClipboard/ClipboardFilter.h"
#include "KivoClipboard/ClipboardKind.h"

#include <string_view>

namespace kivo {

struct ClipboardKindRow {
    // What the copy holds, which decides how it is previewed, dragged, shown in Quick Look and
    // which actions apply: text (pasted also as plain or clean text), one or more images, or
    // references to files.
    enum class Content { text, image, files };

    ClipboardKind kind;
    // The detail pane's "Type".
    std::string_view typeName;
    // The row's symbol when no picture or app icon stands for the copy.
    std::string_view symbol;
    // The switcher's filter that lists this kind alone.
    ClipboardFilter filter;
    Content content;
    // The text is a web address: the host is shown above it and in the row, and it is drawn as a link.
    bool isLink = false;

    bool isText() const { return content == Content::text; }
    // Has a thumbnail and a preview picture.
    bool hasPicture() const { return content != Content::text; }
};

constexpr ClipboardKindRow clipboardKindRow(ClipboardKind kind) {
    using Content = ClipboardKindRow::Content;
    switch (kind) {
    case ClipboardKind::text: return {kind, "Text", "text.alignleft", ClipboardFilter::text, Content::text};
    case ClipboardKind::link: return {kind, "Link", "link", ClipboardFilter::link, Content::text, true};
    case ClipboardKind::image: return {kind, "Image", "photo", ClipboardFilter::image, Content::image};
    case ClipboardKind::file: return {kind, "File reference", "doc", ClipboardFilter::file, Content::files};
    }
    return {kind, "Text", "text.alignleft", ClipboardFilter::all, Content::text};
}

} // namespace kivo
