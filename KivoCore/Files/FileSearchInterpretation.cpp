/*
 * Decodes the assistant's JSON reading of a file query into a FileSearchInterpretation and shares
 * a candidate budget among its weighted groups. Small readers fetch required or optional keys and
 * check their JSON types, throwing AnswerDecodingError with the offending key on the first broken
 * rule. decode normalizes the extensions, checks any groups against them, then derives
 * requiresRanking and rankingMode from the restriction and the sent values. allocations splits a
 * limit by squared weight with largest remainders, then gives every group at least one slot when
 * the limit allows.
 */
#include "KivoCore/Files/FileSearchInterpretation.h"

#include "KivoCore/Assistant/BackendAnswer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace kivo {

namespace {

using Json = nlohmann::json;
using Interpretation = FileSearchInterpretation;

[[noreturn]] void fail(std::string_view key, std::string_view message) {
    throw AnswerDecodingError(std::string(message), std::string(key));
}

const Json& required(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    // An explicit null counts as missing.
    if (found == object.end() || found->is_null()) fail(key, "is missing");
    return *found;
}

const Json* present(const Json& object, std::string_view key) {
    const auto found = object.find(key);
    // Null counts as absent, so an optional key may be sent as null.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

bool boolean(const Json& value, std::string_view key) {
    if (!value.is_boolean()) fail(key, "is not a boolean");
    return value.get<bool>();
}

const std::string& string(const Json& value, std::string_view key) {
    if (!value.is_string()) fail(key, "is not a string");
    // The returned reference points into `value` and lives only as long as it.
    return value.get_ref<const std::string&>();
}

std::vector<std::string> strings(const Json& value, std::string_view key) {
    if (!value.is_array()) fail(key, "is not an array");
    std::vector<std::string> result;
    result.reserve(value.size());
    // Errors from an element name the array's key, not its position.
    for (const Json& element : value) result.push_back(string(element, key));
    return result;
}

template <typename E>
E raw(const Json& value, std::string_view key) {
    // Any string the enum's fromRaw does not know fails with the given key.
    const auto decoded = fromRaw<E>(string(value, key));
    if (!decoded) fail(key, "is not one of its values");
    return *decoded;
}

bool isPlainExtension(const std::string& extension) {
    // Accepts one to 32 lowercase ASCII letters or digits, so "pdf" and "mp4" pass while "PDF",
    // "*.pdf", "tar.gz" and "a/b" fail.
    if (extension.empty() || extension.size() > 32) return false;
    return std::all_of(extension.begin(), extension.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Group extensions are not checked for form here; coversExactly requires them to match the already
// checked extensions.
std::vector<Interpretation::Group> decodeGroups(const Json& value) {
    if (!value.is_array()) fail("groups", "is not an array");
    std::vector<Interpretation::Group> groups;
    for (const Json& element : value) {
        if (!element.is_object()) fail("groups", "holds a group that is not an object");
        Interpretation::Group group{raw<FileEntry::Kind>(required(element, "kind"), "kind"),
                                    strings(required(element, "extensions"), "extensions"), 0.0};
        const Json& weight = required(element, "weight");
        if (!weight.is_number()) fail("weight", "is not a number");
        group.weight = weight.get<double>();
        groups.push_back(std::move(group));
    }
    return groups;
}

// Groups must number at most 16, have finite weights from 0.05 to 1.0, include exactly one
// extension-free folder group if and only if folders are wanted, and split the extensions into
// nonempty disjoint file groups. For extensions {jpg, png}, one image group {png, jpg} passes,
// while {jpg} alone or {jpg} plus {jpg, png} fails.
bool coversExactly(const std::vector<Interpretation::Group>& groups, const std::vector<std::string>& extensions,
                   bool includeFolders) {
    if (groups.size() > 16) return false;
    std::size_t folderGroups = 0;
    std::set<std::string> seen;
    for (const auto& group : groups) {
        if (!std::isfinite(group.weight) || group.weight < 0.05 || group.weight > 1.0) return false;
        if (group.kind == FileEntry::Kind::folder) {
            ++folderGroups;
            if (!group.extensions.empty()) return false;
            continue;
        }
        if (group.extensions.empty()) return false;
        for (const auto& extension : group.extensions)
            if (!seen.insert(extension).second) return false;
    }
    if (folderGroups != (includeFolders ? 1u : 0u)) return false;
    // Both sides are ascending and free of duplicates, so an element-wise comparison checks that
    // the groups cover exactly the extensions.
    return std::equal(seen.begin(), seen.end(), extensions.begin(), extensions.end());
}

} // namespace

std::string_view rawValue(Interpretation::Restriction restriction) {
    switch (restriction) {
    case Interpretation::Restriction::specific: return "specific";
    case Interpretation::Restriction::category: return "category";
    case Interpretation::Restriction::broad: return "broad";
    case Interpretation::Restriction::uncertain: return "uncertain";
    }
    // Reached only for a value outside the enum.
    return "uncertain";
}

std::string_view rawValue(Interpretation::RankingMode mode) {
    return mode == Interpretation::RankingMode::compact ? "compact" : "standard";
}

template <>
std::optional<Interpretation::Restriction> fromRaw<Interpretation::Restriction>(std::string_view raw) {
    using R = Interpretation::Restriction;
    return fromRawAmong<R>({R::specific, R::category, R::broad, R::uncertain}, raw);
}

template <>
std::optional<Interpretation::RankingMode> fromRaw<Interpretation::RankingMode>(std::string_view raw) {
    using M = Interpretation::RankingMode;
    return fromRawAmong<M>({M::standard, M::compact}, raw);
}

FileSearchInterpretation FileSearchInterpretation::decode(const Json& object) {
    if (!object.is_object()) fail("interpretation", "is not an object");
    using R = Restriction;
    Interpretation result;
    result.restriction = raw<R>(required(object, "restriction"), "restriction");

    std::vector<std::string> extensions = strings(required(object, "extensions"), "extensions");
    // The 256 limit counts duplicates, because it is checked before they are removed.
    if (extensions.size() > 256 || !std::all_of(extensions.begin(), extensions.end(), isPlainExtension))
        fail("extensions", extensionsMessage);
    // Sorting and removing duplicates keeps the field's stated invariant and lets coversExactly
    // compare in order.
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    result.extensions = std::move(extensions);

    result.includeFolders = boolean(required(object, "includeFolders"), "includeFolders");
    if (const Json* groups = present(object, "groups")) {
        result.groups = decodeGroups(*groups);
        if (!coversExactly(*result.groups, result.extensions, result.includeFolders)) fail("groups", groupsMessage);
    }
    const bool askedForRanking = boolean(required(object, "requiresRanking"), "requiresRanking");

    // A category reading needs groups holding exactly one file group, at least one extension, and
    // no folders.
    if (result.restriction == R::category &&
        (!result.groups || result.extensions.empty() || result.includeFolders || result.groups->size() != 1 ||
         result.groups->front().kind != FileEntry::Kind::file))
        fail("groups", categoryMessage);

    // A category reading keeps the sent value. A specific reading must rank when it has no
    // extensions or wants folders. Broad and uncertain readings always rank. For example, specific
    // {pdf} without folders and requiresRanking false stays false, so every match is returned at
    // 1.0.
    switch (result.restriction) {
    case R::category: result.requiresRanking = askedForRanking; break;
    case R::specific:
        result.requiresRanking = askedForRanking || result.extensions.empty() || result.includeFolders;
        break;
    case R::broad:
    case R::uncertain: result.requiresRanking = true; break;
    }

    RankingMode mode = RankingMode::standard;
    if (const Json* sent = present(object, "rankingMode")) mode = raw<RankingMode>(*sent, "rankingMode");
    // The sent mode survives only for a ranked, file-only reading with extensions and a specific
    // or broad restriction; category readings always get standard.
    const bool keepsMode = result.requiresRanking && !result.includeFolders && !result.extensions.empty() &&
                           (result.restriction == R::specific || result.restriction == R::broad);
    result.rankingMode = keepsMode ? mode : RankingMode::standard;
    return result;
}

std::optional<std::vector<FileSearchInterpretation::Allocation>> FileSearchInterpretation::allocations(int limit) const {
    // No groups gives none; a limit below 1 or an empty group list gives an empty list.
    if (!groups) return std::nullopt;
    std::vector<Allocation> result;
    if (limit < 1 || groups->empty()) return result;

    const std::size_t count = groups->size();
    double squares = 0;
    // Decoded groups weigh at least 0.05, so `squares` is positive.
    for (const auto& group : *groups) squares += group.weight * group.weight;
    std::vector<int> shares(count);
    std::vector<double> fractions(count);
    int given = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double weight = (*groups)[i].weight;
        // Shares follow the squared weight. Weights 1.0, 0.5 and 0.5 with limit 10 give 6.67, 1.67
        // and 1.67, floored to 6, 1 and 1.
        const double share = weight * weight * limit / squares;
        shares[i] = static_cast<int>(std::floor(share));
        fractions[i] = share - shares[i];
        given += shares[i];
    }
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // The stable sort breaks equal fractions toward the earlier group; in the example above, the
    // two leftover units go to groups 0 and 1, giving 7, 2 and 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fractions[a] > fractions[b]; });
    // Fewer leftover units than groups, short of rounding in the shares; the cycle covers that too.
    for (std::size_t k = 0; given < limit; ++k, ++given) ++shares[order[k % count]];

    // A zero share is possible only when another share is at least 2, so the unit taken from the
    // largest share leaves no new zero. For weights 1.0 and 0.05 with limit 10, shares 10 and 0
    // become 9 and 1.
    if (count <= static_cast<std::size_t>(limit))
        for (std::size_t i = 0; i < count; ++i) {
            if (shares[i] != 0) continue;
            const auto richest = std::max_element(shares.begin(), shares.end());
            --*richest;
            shares[i] = 1;
        }

    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) result.emplace_back((*groups)[i], shares[i]);
    return result;
}

} // namespace kivo
