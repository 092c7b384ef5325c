/*
 * Builds the assistant client from the settings folder and adapts a backend client into the pair
 * of ranking callbacks the Files scope takes. load hands its HTTP client to the configuration
 * loader and returns that loader's client, or null; fileRanker works only on a client that is a
 * BackendClient.
 */
#include "Kivo/Shell/AssistantSetup.h"

#include "KivoCore/Assistant/AssistantConfiguration.h"
#include "KivoCore/Assistant/BackendClient.h"
#include "KivoCore/Files/FileRanker.h"

namespace kivo {

// For example a config home of /home/u/.config gives /home/u/.config/Kivo.
std::filesystem::path AssistantSetup::settingsFolder(const UserFolders& folders) { return folders.configHome() / "Kivo"; }

std::shared_ptr<const AssistantClient> AssistantSetup::load(const Bundle& bundle, const std::filesystem::path& folder,
                                                            std::shared_ptr<HttpClient> http, const Clock& clock,
                                                            const Logger& log) {
    // Without an HTTP client there is nothing to talk to, so no client and no log line.
    if (!http) return nullptr;
    AssistantConfiguration::Outcome outcome = AssistantConfiguration::load(bundle, folder, std::move(http), clock);
    // The message names a file or the address rule, never a secret.
    if (!outcome.client && !outcome.problem.empty())
        log.error("The assistant is off: %{public}s", outcome.problem);
    return outcome.client;
}

FilesScope::RankerMaker AssistantSetup::fileRanker(std::shared_ptr<const AssistantClient> client) {
    auto backend = std::dynamic_pointer_cast<const BackendClient>(client);
    // Any other client, or null, gives an empty function instead of a maker.
    if (!backend) return {};
    return [backend](std::shared_ptr<FileIndex> index) -> std::optional<FilesScope::Ranker> {
        if (!index) return std::nullopt;
        // One FileRanker per index, shared by both callbacks, so the full ranking and the
        // shortlist ranking go through the same ranker.
        auto ranker = std::make_shared<const FileRanker>(backend, std::move(index));
        return FilesScope::Ranker{
            [ranker](const std::string& query, std::stop_token stop,
                     const std::function<void(const SemanticResult&)>& onPartial) {
                return ranker->rank(query, stop, onPartial);
            },
            [ranker](const std::string& query, const std::vector<Command>& shortlist, std::stop_token stop) {
                return ranker->rankShortlist(query, shortlist, stop);
            }};
    };
}

} // namespace kivo
