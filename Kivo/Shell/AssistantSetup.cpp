#include "Kivo/Shell/AssistantSetup.h"

#include "KivoCore/Assistant/AssistantConfiguration.h"

namespace kivo {

std::filesystem::path AssistantSetup::settingsFolder(const UserFolders& folders) { return folders.configHome() / "Kivo"; }

std::shared_ptr<const AssistantClient> AssistantSetup::load(const Bundle& bundle, const std::filesystem::path& folder,
                                                            std::shared_ptr<HttpClient> http, const Clock& clock,
                                                            const Logger& log) {
    if (!http) return nullptr;
    AssistantConfiguration::Outcome outcome = AssistantConfiguration::load(bundle, folder, std::move(http), clock);
    // The message names a file or the address rule, never a secret.
    if (!outcome.client && !outcome.problem.empty())
        log.error("The assistant is off: %{public}s", outcome.problem);
    return outcome.client;
}

} // namespace kivo
