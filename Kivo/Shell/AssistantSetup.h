#pragma once
// Makes the application's assistant client from the user's settings, or none: with no address
// set the launcher says the assistant is not configured; refused settings are logged by file.
// It also lets that client rank the Files scope.
#include "Kivo/Search/FilesScope.h"
#include "KivoCore/Assistant/AssistantClient.h"
#include "Platform/Bundle.h"
#include "Platform/Clock.h"
#include "Platform/HttpClient.h"
#include "Platform/Logger.h"
#include "Platform/UserFolders.h"

#include <filesystem>
#include <memory>

namespace kivo {

struct AssistantSetup {
    // Kivo's folder in the user's settings folder: the signing key and token files.
    static std::filesystem::path settingsFolder(const UserFolders& folders);

    static std::shared_ptr<const AssistantClient> load(const Bundle& bundle, const std::filesystem::path& folder,
                                                       std::shared_ptr<HttpClient> http, const Clock& clock,
                                                       const Logger& log);

    // Ranks file queries through `client` over whichever index the Files scope has; none when
    // the client cannot rank files.
    static FilesScope::RankerMaker fileRanker(std::shared_ptr<const AssistantClient> client);
};

} // namespace kivo
