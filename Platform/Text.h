#pragma once
// Unicode helpers over ICU for UTF-8 text: case mapping, folding, normalisation,
// graphemes and words. Invalid UTF-8 is replaced by U+FFFD, never rejected.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::text {

std::u32string toScalars(std::string_view utf8);
std::string fromScalars(std::u32string_view scalars);
std::u16string toUtf16(std::string_view utf8);
std::string fromUtf16(std::u16string_view utf16);
// Well-formed UTF-8 (no surrogates, no overlong forms). Linux file names need not be.
bool isValidUtf8(std::string_view bytes);

// Full Unicode mappings of the whole string (one character can become several), root locale.
std::string lowercased(std::string_view utf8);
std::string uppercased(std::string_view utf8);
// Case folding, for case-insensitive comparison.
std::string folded(std::string_view utf8);
// Folding of case and diacritics (compatibility decomposition, marks removed, case folded).
std::string foldedIgnoringDiacritics(std::string_view utf8);

std::string nfc(std::string_view utf8);
std::string nfd(std::string_view utf8);

// User-perceived characters, in order.
std::vector<std::string> graphemes(std::string_view utf8);
std::size_t graphemeCount(std::string_view utf8);
// The first `count` user-perceived characters.
std::string prefixGraphemes(std::string_view utf8, std::size_t count);

// The query's words as a person reads them: split at whitespace characters, whole characters
// at a time, so a space that carries a combining mark still separates; empty pieces dropped.
std::vector<std::string> whitespaceSeparated(std::string_view utf8);

// Words by ICU's word break rules: only the segments that hold a letter or a number.
std::vector<std::string> words(std::string_view utf8);

bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isWhitespace(char32_t c);

// ASCII-only trimming of space, tab, CR and LF, and Unicode whitespace trimming.
std::string trimmed(std::string_view utf8);

} // namespace kivo::text
