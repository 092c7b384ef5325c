/*
 * Renders Markdown as plain text by parsing it with cmark-gfm and folding the tree bottom-up.
 * clean walks the tree with cmark's iterator. Each container opens a list of child texts on entry;
 * on exit, composed turns that list into the node's text and hands it to the parent. Leaf nodes
 * add their text directly through leaf. The parser, tree and iterator are owned by unique_ptrs
 * with the library's free functions as deleters.
 */
#include "KivoClipboard/ClipboardTextCleaner.h"

#include "Platform/Text.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace kivo::ClipboardTextCleaner {

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
    void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

std::unique_ptr<cmark_node, NodeDeleter> parse(std::string_view text) {
    static std::once_flag registered;
    // Extension registration is global to the library, so it runs once across threads before any
    // lookup.
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_SMART));
    // An extension that is not found is skipped, and its syntax then parses as ordinary Markdown.
    for (const char* name : {"table", "strikethrough", "tasklist"})
        if (auto* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    cmark_parser_feed(parser.get(), text.data(), text.size());
    return std::unique_ptr<cmark_node, NodeDeleter>(cmark_parser_finish(parser.get()));
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) result += separator;
        result += parts[i];
    }
    return result;
}

std::string literal(cmark_node* node) {
    const char* text = cmark_node_get_literal(node);
    return text ? text : "";
}

// Writes a target after its label: label x with target y gives "x (y)". An empty label gives just
// the target, and with hideWhenEqual a target equal to the label is dropped.
std::string withTarget(const std::string& label, const char* target, bool hideWhenEqual) {
    const std::string destination = target ? target : "";
    if (destination.empty() || (hideWhenEqual && destination == label)) return label;
    if (label.empty()) return destination;
    return label + " (" + destination + ")";
}

bool isTableRow(cmark_node* node) {
    const char* type = cmark_node_get_type_string(node);
    return type && (std::strcmp(type, "table_row") == 0 || std::strcmp(type, "table_header") == 0);
}

// The text of a container node from its children's texts.
std::string composed(cmark_node* node, const std::vector<std::string>& children) {
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_DOCUMENT:
    case CMARK_NODE_BLOCK_QUOTE: return joined(children, "\n\n");
    case CMARK_NODE_LIST:
    case CMARK_NODE_ITEM: return joined(children, "\n");
    // Links hide a target equal to their text; images always show a non-empty target.
    case CMARK_NODE_LINK: return withTarget(joined(children, ""), cmark_node_get_url(node), true);
    case CMARK_NODE_IMAGE: return withTarget(joined(children, ""), cmark_node_get_url(node), false);
    default: break;
    }
    const char* type = cmark_node_get_type_string(node);
    if (type && std::strcmp(type, "table") == 0) {
        // The head row, then the body's rows; an empty body still counts as a part.
        std::vector<std::string> head, body;
        std::size_t index = 0;
        // Rows pair with child texts by position; the first header row goes to head and all later
        // rows to body. A header h with rows r1 and r2 gives "h\nr1\nr2", and with no rows gives
        // "h\n".
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row), ++index) {
            if (index >= children.size()) break;
            (cmark_gfm_extensions_get_table_row_is_header(row) && head.empty() ? head : body).push_back(children[index]);
        }
        return joined({joined(head, "\n"), joined(body, "\n")}, "\n");
    }
    // Cells of a row are separated by tabs.
    if (isTableRow(node)) return joined(children, "\t");
    return joined(children, "");
}

// Nodes without children of their own.
std::string leaf(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_HTML_BLOCK: return literal(node);
    // Code blocks keep their literal text, with a line feed appended.
    case CMARK_NODE_CODE_BLOCK: return literal(node) + "\n";
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
    case CMARK_NODE_THEMATIC_BREAK: return "\n";
    // Leaves with no text of their own, such as footnote references, contribute nothing.
    default: return "";
    }
}

// Nodes listed here add their text on entry and never open a child list on the stack.
bool isLeaf(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_HTML_BLOCK:
    case CMARK_NODE_CODE_BLOCK:
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
    case CMARK_NODE_THEMATIC_BREAK:
    case CMARK_NODE_FOOTNOTE_REFERENCE: return true;
    default: return false;
    }
}

} // namespace

std::string clean(std::string_view text) {
    auto document = parse(text);
    // A missing document yields empty text rather than an error.
    if (!document) return {};
    // Walked with an explicit stack: deeply nested quotes or lists must not exhaust the thread's stack.
    std::vector<std::vector<std::string>> open;
    std::string result;
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
    for (auto event = cmark_iter_next(iter.get()); event != CMARK_EVENT_DONE; event = cmark_iter_next(iter.get())) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        if (isLeaf(node)) {
            // The empty check skips a leaf that has no open container to receive its text.
            if (event == CMARK_EVENT_ENTER && !open.empty()) open.back().push_back(leaf(node));
            continue;
        }
        if (event == CMARK_EVENT_ENTER) {
            open.emplace_back();
        } else if (event == CMARK_EVENT_EXIT) {
            std::string rendered = composed(node, open.back());
            open.pop_back();
            // Exiting the outermost node empties the stack, and its text becomes the result.
            if (open.empty()) result = std::move(rendered);
            else open.back().push_back(std::move(rendered));
        }
    }
    return text::trimmed(result);
}

} // namespace kivo::ClipboardTextCleaner
