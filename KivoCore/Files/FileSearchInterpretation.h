#pragma once
// The assistant's reading of a file query: the extensions and folders it wants, whether the
// gathered candidates still need ranking and how, and how a candidate budget is shared among
// weighted groups. Decoding is strict; a reading that breaks any rule fails the whole answer.
#include "KivoCore/Files/FileEntry.h"
#include "Platform/RawValue.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

struct FileSearchInterpretation {
    enum class Restriction { specific, category, broad, uncertain };
    enum class RankingMode { standard, compact };

    struct Group {
        FileEntry::Kind kind;
        std::vector<std::string> extensions;  // as sent
        double weight;
        friend bool operator==(const Group&, const Group&) = default;
    };
    using Allocation = std::pair<Group, int>;

    static constexpr std::string_view extensionsMessage =
        "Expected bounded lowercase file extensions without glob or path syntax";
    static constexpr std::string_view groupsMessage =
        "Expected disjoint weighted candidate groups covering the interpretation";
    static constexpr std::string_view categoryMessage =
        "A whole-category filter requires one nonempty file group and no folders";

    Restriction restriction = Restriction::uncertain;
    std::vector<std::string> extensions;  // lowercase letters and digits, unique, ascending
    bool includeFolders = false;
    bool requiresRanking = true;  // derived from the restriction and what was sent
    RankingMode rankingMode = RankingMode::standard;  // derived
    std::optional<std::vector<Group>> groups;

    friend bool operator==(const FileSearchInterpretation&, const FileSearchInterpretation&) = default;

    // Throws AnswerDecodingError naming the key that broke a rule.
    static FileSearchInterpretation decode(const nlohmann::json& object);

    // How many candidates each group may give, in group order, adding up to `limit`; none
    // without groups.
    std::optional<std::vector<Allocation>> allocations(int limit) const;
};

std::string_view rawValue(FileSearchInterpretation::Restriction restriction);
std::string_view rawValue(FileSearchInterpretation::RankingMode mode);
template <>
std::optional<FileSearchInterpretation::Restriction> fromRaw<FileSearchInterpretation::Restriction>(std::string_view raw);
template <>
std::optional<FileSearchInterpretation::RankingMode> fromRaw<FileSearchInterpretation::RankingMode>(std::string_view raw);

} // namespace kivo
