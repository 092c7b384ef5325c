#pragma once
// Ranks the files of the search folders by meaning for a Files-scope query: the assistant reads
// the query, the index gives at most 500 candidates as that reading says, and the assistant
// scores them in batches that are all in flight at once. It also checks a short list of
// file-name hits with the assistant. One value serves calls from any number of threads.
#include "KivoCore/Assistant/BackendAnswer.h"
#include "KivoCore/Assistant/SemanticResult.h"
#include "KivoCore/Files/FileEntry.h"
#include "KivoCore/Files/FileIndex.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

class BackendClient;

class FileRanker {
public:
    // Called on the ranking thread with each growing result; the ranking waits for it.
    using UpdateHandler = std::function<void(const SemanticResult&)>;

    static constexpr int folderLimit = 250;             // when files are wanted too
    static constexpr int folderOnlyLimit = 500;         // when only folders are wanted

    FileRanker(std::shared_ptr<const BackendClient> client, std::shared_ptr<FileIndex> index);

    // Hits of 0.5 or more, best first (every candidate at 1.0 when the reading needs no ranking).
    // Throws the client's errors, and CancellationError once `stop` is requested.
    SemanticResult rank(const std::string& query, std::stop_token stop, const UpdateHandler& onUpdate = {}) const;
    // The file and folder rows of `commands` the assistant accepts for the query, best first;
    // none unless it rates the query a search by file name. Other rows are not sent.
    SemanticResult rankShortlist(const std::string& query, const std::vector<Command>& commands,
                                 std::stop_token stop) const;

    // The candidates the file-types answer asks for, folders first; empty without any wish.
    std::vector<FileEntry> candidates(const std::string& query, const BackendAnswer& answer,
                                      std::stop_token stop = {}) const;

    // Candidate i is scored under "c<i>"; a hit needs at least the least file probability and,
    // when `kinds` is given, the kind the answer saw must be the entry's. Entry order is kept;
    // the rows show the home folder as "~".
    static std::vector<SemanticHit> hits(const std::map<std::string, double>& probabilities,
                                         const std::vector<FileEntry>& entries,
                                         const std::optional<std::map<std::string, FileEntry::Kind>>& kinds,
                                         const std::optional<std::string>& homeFolder);
    // Consecutive batches of `size` (at least 1), the last holding the rest.
    static std::vector<std::vector<FileEntry>> groups(const std::vector<FileEntry>& entries, std::size_t size);
    // Higher probability first, then the smaller id.
    static void order(std::vector<SemanticHit>& hits);
    // The debug line of a short-list check; `intent` is none when the answer gave no intent score.
    static std::string shortlistLine(std::size_t candidates, std::optional<double> intent, std::size_t accepted);

private:
    std::shared_ptr<const BackendClient> client_;
    std::shared_ptr<FileIndex> index_;
};

} // namespace kivo
