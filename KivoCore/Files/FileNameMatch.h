#pragma once
// How well a file name answers a query: the file-name search orders its hits by it and the
// search model decides with it whether the names already settle a query.
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct FileNameMatch {
    enum class Strength { weak, strong, exact };

    // `filename` is a last path component, with or without an extension.
    static Strength strength(std::string_view query, std::string_view filename);
    // The text after the last dot of the last path component, as written; a leading or trailing
    // dot is no extension.
    static std::string_view pathExtension(std::string_view name);
    // The pieces between characters that are not letters, marks or numbers.
    static std::vector<std::string> words(std::string_view text);
};

inline bool operator<(FileNameMatch::Strength a, FileNameMatch::Strength b) {
    return static_cast<int>(a) < static_cast<int>(b);
}

} // namespace kivo
