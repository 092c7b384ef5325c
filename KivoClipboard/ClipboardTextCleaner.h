#pragma once
// Turns text that may carry Markdown into clean plain text: no markup characters, list items on their
// own lines, table cells separated by tabs, link targets written out after their labels.
#include <string>
#include <string_view>

namespace kivo::ClipboardTextCleaner {

// Parses the text as GitHub-flavoured Markdown with smart punctuation, renders it back node by node
// and trims white space and line breaks at both ends. Never fails.
std::string clean(std::string_view text);

} // namespace kivo::ClipboardTextCleaner
