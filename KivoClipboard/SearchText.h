#pragma once
// The text operations of the clipboard search, fast on ASCII (most of what is copied) and exact on
// the rest through ICU: folding of case and diacritics, user-perceived characters, and words.
#include <string>
#include <string_view>
#include <vector>

namespace kivo::SearchText {

bool isAscii(std::string_view text);

// Case and diacritics removed: "Café" and "CAFE" both give "cafe".
std::string folded(std::string_view text);

// User-perceived characters, in order.
std::vector<std::string_view> characters(std::string_view text);
std::size_t characterCount(std::string_view text);

// Maximal runs of characters whose first scalar is a letter or a number, of text already folded.
std::vector<std::string> wordsOfFolded(std::string_view folded);

// ASCII letters and digits, and scalars above U+007F that are alphabetic or have a numeric type.
bool isWordScalar(char32_t scalar);

} // namespace kivo::SearchText
