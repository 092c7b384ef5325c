/*
 * Grades a file name against a query on normalized, lowercased text. A name is exact when the
 * query equals the whole name or its stem, or when the query's stem is the file's stem and its
 * extension begins the file's extension. It is strong when the query's words begin the name's
 * words, or, for several words, when they appear in the name in order. Everything else is weak.
 * Words are runs of Unicode letters, marks and numbers, and the extension helpers feed both the
 * stem and the extension checks.
 */
#include "KivoCore/Files/FileNameMatch.h"

#include "KivoCore/Files/MediaType.h"
#include "Platform/Text.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace kivo {

std::string_view FileNameMatch::pathExtension(std::string_view name) {
    const auto slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const auto dot = last.rfind('.');
    // For example, "a/b.tar.gz" gives "gz", while ".profile" and "file." give no extension.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return {};
    return last.substr(dot + 1);
}

namespace {

std::string_view deletingPathExtension(std::string_view name) {
    const auto extension = FileNameMatch::pathExtension(name);
    // The stem drops the extension and its dot, so "report.pdf" gives "report"; a name with no
    // extension comes back unchanged.
    return extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
}

bool isWordScalar(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace

std::vector<std::string> FileNameMatch::words(std::string_view text) {
    std::vector<std::string> result;
    std::u32string current;
    for (char32_t c : text::toScalars(text)) {
        if (isWordScalar(c)) {
            current.push_back(c);
        } else if (!current.empty()) {
            result.push_back(text::fromScalars(current));
            current.clear();
        }
    }
    if (!current.empty()) result.push_back(text::fromScalars(current));
    return result;
}

FileNameMatch::Strength FileNameMatch::strength(std::string_view query, std::string_view filename) {
    // Names compare by canonical equivalence: a precomposed query matches a decomposed name.
    const std::string q = text::nfc(text::lowercased(text::trimmed(query)));
    const std::string f = text::nfc(text::lowercased(filename));
    const std::string_view fBase = deletingPathExtension(f);
    // A query that trims to nothing is weak against every name.
    if (q.empty()) return Strength::weak;
    if (q == f || q == fBase) return Strength::exact;

    const std::string_view qExtension = pathExtension(q);
    const std::string_view fExtension = pathExtension(f);
    // A partly typed extension still names the file.
    if (deletingPathExtension(q) == fBase && !qExtension.empty() && fExtension.starts_with(qExtension))
        return Strength::exact;

    const auto qWords = words(q);
    // A query that isFilenameQuery accepts is compared with the name's words including the
    // extension; any other query is compared with the stem only.
    const auto fWords = words(MediaTypes::isFilenameQuery(q) ? std::string_view(f) : fBase);
    if (qWords.empty()) return Strength::weak;
    if (fWords.size() >= qWords.size() && std::equal(qWords.begin(), qWords.end(), fWords.begin()))
        return Strength::strong;
    // For example, "annual 2023" against "annual report 2023" finds both words in order, so it is
    // strong. A single-word query gets only the prefix test above.
    if (qWords.size() > 1 && !fWords.empty()) {
        std::size_t at = 0;
        for (const auto& word : fWords)
            if (at < qWords.size() && word == qWords[at]) ++at;
        return at == qWords.size() ? Strength::strong : Strength::weak;
    }
    return Strength::weak;
}

} // namespace kivo
