#pragma once
// The parts of the assistant's file ranking that need no assistant: reading a ranking answer
// into hits and cutting candidates into request batches. The ranking calls join these.
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Files/FileEntry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct FileRanker {
    // Candidate i is scored under "c<i>"; a hit needs at least the least file probability and,
    // when `kinds` is given, the kind the answer saw must be the entry's. Entry order is kept;
    // the rows show the home folder as "~".
    static std::vector<SemanticHit> hits(const std::map<std::string, double>& probabilities,
                                         const std::vector<FileEntry>& entries,
                                         const std::optional<std::map<std::string, FileEntry::Kind>>& kinds,
                                         const std::optional<std::string>& homeFolder);
    // Consecutive batches of `size` (at least 1), the last holding the rest.
    static std::vector<std::vector<FileEntry>> groups(const std::vector<FileEntry>& entries, std::size_t size);
};

} // namespace kivo
