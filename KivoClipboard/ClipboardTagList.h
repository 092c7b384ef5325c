#pragma once
// The stored JSON form of a list of tags (the database's `tags` column): a compact array of
// {"key":…,"value":…} objects, every "/" escaped as "\/", so that stored sizes count the same bytes.
#include "KivoClipboard/ClipboardTag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::ClipboardTagList {

std::string encoded(const std::vector<ClipboardTag>& tags);

// None when the document is not an array of objects whose "key" is a known raw value and whose
// "key" and "value" are both strings; other members are ignored.
std::optional<std::vector<ClipboardTag>> decoded(std::string_view json);

} // namespace kivo::ClipboardTagList
