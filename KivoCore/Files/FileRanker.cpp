/*
 * Turns a backend's answer about files into ranked semantic hits. candidates picks entries from
 * the index, following the answer's interpretation (group allocations, or an extension list and
 * folder flag) or, when there is none, its media-type probabilities. rankShortlist sends the
 * commands a caller already shows to the backend. When the answer's "suitable_for_fff" probability
 * passes its threshold, it keeps the commands whose per-entry keys scored high enough and restores
 * the caller's rows. hits maps the keys "c<index>" back to entries, groups splits entries into
 * batches, and order sorts hits.
 */
#include "KivoCore/Files/FileRanker.h"

#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Assistant/OvixQuestions.h"
#include "KivoCore/Files/MediaType.h"
#include "Platform/CancellationError.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

namespace kivo {

FileRanker::FileRanker(std::shared_ptr<const BackendClient> client, std::shared_ptr<FileIndex> index)
    : client_(std::move(client)), index_(std::move(index)) {}

// Each probability belongs to an entry by position: the third entry is "c2". When kinds are given,
// an entry whose key is missing or whose kind differs is dropped, and so is any entry below
// minimumFileProbability.
std::vector<SemanticHit> FileRanker::hits(const std::map<std::string, double>& probabilities,
                                          const std::vector<FileEntry>& entries,
                                          const std::optional<std::map<std::string, FileEntry::Kind>>& kinds,
                                          const std::optional<std::string>& homeFolder) {
    std::vector<SemanticHit> result;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string key = "c" + std::to_string(i);
        if (kinds) {
            const auto kind = kinds->find(key);
            if (kind == kinds->end() || kind->second != entries[i].kind) continue;
        }
        const auto probability = probabilities.find(key);
        if (probability == probabilities.end() || probability->second < OvixQuestions::minimumFileProbability) continue;
        result.push_back({Command(entries[i], homeFolder), probability->second});
    }
    return result;
}

std::vector<std::vector<FileEntry>> FileRanker::groups(const std::vector<FileEntry>& entries, std::size_t size) {
    std::vector<std::vector<FileEntry>> batches;
    // A size of 0 is treated as 1; for example, 5 entries with size 2 give batches of 2, 2 and 1.
    const std::size_t step = std::max<std::size_t>(size, 1);
    for (std::size_t start = 0; start < entries.size(); start += step)
        batches.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(start),
                             entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), start + step)));
    return batches;
}

void FileRanker::order(std::vector<SemanticHit>& hits) {
    // Ties on probability sort by id, so equal scores always come out in the same order.
    std::stable_sort(hits.begin(), hits.end(), [](const SemanticHit& a, const SemanticHit& b) {
        if (a.probability != b.probability) return a.probability > b.probability;
        return a.command.id() < b.command.id();
    });
}

std::vector<FileEntry> FileRanker::candidates(const std::string& query, const BackendAnswer& answer,
                                              std::stop_token stop) const {
    // True only when the answer holds the key with at least minimumMediaTypeProbability.
    const auto atLeastHalf = [&](std::string_view key) {
        const auto found = answer.probabilities.find(std::string(key));
        return found != answer.probabilities.end() && found->second >= OvixQuestions::minimumMediaTypeProbability;
    };

    // File groups keep their own limits, and only the first folder group's limit is used. Folders
    // come before files, and duplicate URLs keep their first occurrence.
    if (answer.interpretation)
        if (const auto allocations = answer.interpretation->allocations(OvixQuestions::maxFileCandidates)) {
            std::vector<FileIndex::CandidateGroup> fileGroups;
            std::optional<int> folderLimit;
            for (const auto& [group, limit] : *allocations) {
                if (group.kind == FileEntry::Kind::file) fileGroups.push_back({group.extensions, limit});
                else if (!folderLimit) folderLimit = limit;
            }
            std::vector<FileEntry> files = index_->files(fileGroups, stop);
            std::vector<FileEntry> result;
            if (folderLimit && *folderLimit >= 1) result = index_->folders(query, *folderLimit);
            result.insert(result.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
            std::unordered_set<Url> seen;
            std::erase_if(result, [&](const FileEntry& entry) { return !seen.insert(entry.url).second; });
            return result;
        }

    std::vector<std::string> extensions;
    bool wantsFolders = false;
    if (answer.interpretation) {
        extensions = answer.interpretation->extensions;
        wantsFolders = answer.interpretation->includeFolders;
    } else {
        // Each media type whose raw value reaches the threshold adds all of its extensions; the
        // "folder" key decides whether folders are wanted.
        for (const MediaType type : MediaTypes::allCases)
            if (atLeastHalf(rawValue(type)))
                for (const std::string_view extension : MediaTypes::extensions(type)) extensions.emplace_back(extension);
        wantsFolders = atLeastHalf("folder");
    }

    std::vector<FileEntry> result;
    // Folders get folderOnlyLimit when no file extensions are wanted, and folderLimit otherwise.
    if (wantsFolders) result = index_->folders(query, extensions.empty() ? folderOnlyLimit : folderLimit);
    if (!extensions.empty()) {
        // Files get what is left of maxFileCandidates after the folders.
        const int limit = OvixQuestions::maxFileCandidates - static_cast<int>(result.size());
        std::vector<FileEntry> files = index_->files(extensions, limit, stop);
        result.insert(result.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    }
    return result;
}

SemanticResult FileRanker::rankShortlist(const std::string& query, const std::vector<Command>& commands,
                                         std::stop_token stop) const {
    // Cancellation is checked before and after the backend call, so a stopped request never
    // reaches the sorting below.
    if (stop.stop_requested()) throw CancellationError();
    const auto start = client_->clock().now();

    std::vector<FileEntry> entries;
    // Only commands with a file target become entries, with size 0 and the distantPast date. The
    // "c" keys number these entries, not the commands.
    for (const Command& command : commands)
        if (const auto* file = command.target().getIf<Command::Target::File>())
            entries.emplace_back(file->url, 0, FileEntry::distantPast,
                                 command.kind() == Command::Kind::folder ? FileEntry::Kind::folder
                                                                         : FileEntry::Kind::file);
    // With nothing to send, every candidate is rejected and the none score is 1.0.
    if (entries.empty()) return SemanticResult{query, {}, 1.0, {}, 0, std::nullopt};

    const BackendAnswer answer =
        client_->files(query, entries, OvixQuestions::classifyFileShortlistIntent,
                       FileSearchInterpretation::RankingMode::standard, index_->homeFolder(), stop);
    if (stop.stop_requested()) throw CancellationError();

    std::map<std::string, const Command*> byID;
    for (const Command& command : commands) byID.emplace(command.id(), &command);

    const auto intent = answer.probabilities.find("suitable_for_fff");
    const std::optional<double> p =
        intent == answer.probabilities.end() ? std::nullopt : std::optional<double>(intent->second);
    std::vector<SemanticHit> accepted;
    // Below the intent threshold, or with no "suitable_for_fff" key at all, nothing is accepted.
    if (p && *p >= OvixQuestions::minimumFilenameIntentProbability)
        accepted = hits(answer.probabilities, entries, answer.candidateKinds, index_->homeFolder());
    // The entry sent had no size or date; the row the caller showed has them.
    for (SemanticHit& hit : accepted)
        if (const auto row = byID.find(hit.command.id()); row != byID.end()) hit.command = *row->second;
    // Hits are sorted by probability only, and the stable sort keeps tied hits in entry order.
    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const SemanticHit& a, const SemanticHit& b) { return a.probability > b.probability; });

    if (OvixQuestions::fileRouteLoggingEnabled()) {
        std::printf("%s\n", shortlistLine(entries.size(), p, accepted.size()).c_str());
        std::fflush(stdout);
    }
    // The none score is 1.0 when nothing was accepted, and 0.0 otherwise.
    const double none = accepted.empty() ? 1.0 : 0.0;
    return SemanticResult{query, std::move(accepted), none, client_->clock().now() - start, answer.usage.inputTokens,
                          std::nullopt};
}

std::string FileRanker::shortlistLine(std::size_t candidates, std::optional<double> intent, std::size_t accepted) {
    std::string score = "disabled";
    if (intent) {
        char buffer[64];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *intent);
        score.assign(buffer, written.ptr);
        // to_chars writes the shortest form, so ".0" is added when there is no dot, exponent or
        // inf/nan letter. For example, 1 prints as "1.0", while 0.25 stays as it is.
        if (score.find_first_of(".ein") == std::string::npos) score += ".0";
    }
    return "[kivo-file-route] shortlist candidates=" + std::to_string(candidates) + " suitable_for_fff=" + score +
           " accepted=" + std::to_string(accepted) + " next=" + (accepted > 0 ? "show-shortlist" : "broad-search");
}

} // namespace kivo
