#include "KivoCore/Files/FileRanker.h"

#include "KivoCore/Assistant/OvixQuestions.h"

#include <algorithm>

namespace kivo {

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
    const std::size_t step = std::max<std::size_t>(size, 1);
    for (std::size_t start = 0; start < entries.size(); start += step)
        batches.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(start),
                             entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), start + step)));
    return batches;
}

} // namespace kivo
