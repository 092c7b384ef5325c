#pragma once
// Where the assistant client's settings come from, none of them built in: the service address
// from the bundle key "KivoBackendURL" (the user sets it in $XDG_CONFIG_HOME/Kivo/Info.plist),
// the signing key and the bearer token from files in $XDG_CONFIG_HOME/Kivo/. The two secret
// files must be regular files of this user that no one else can read.
#include "KivoCore/Assistant/BackendClient.h"
#include "Platform/Bundle.h"
#include "Platform/Error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

// A settings file that was refused; the message names it and says what to do.
class AssistantConfigurationError : public Error {
public:
    using Error::Error;
};

struct AssistantConfiguration {
    static constexpr std::string_view addressKey = "KivoBackendURL";
    // The 32-byte Ed25519 private key (its seed) in standard base64.
    static constexpr std::string_view keyFileName = "assistant-key";
    // The bearer token as text; optional.
    static constexpr std::string_view tokenFileName = "assistant-token";
    // Secret files hold a line or two; anything bigger is not one.
    static constexpr std::size_t maxSecretBytes = 16 * 1024;

    // The address when the key holds text that is neither empty nor an unexpanded "$(" variable.
    static std::optional<std::string> address(const Bundle& bundle);

    // A client for this address with the key and token of `folder`. Throws
    // AssistantConfigurationError for a missing, unsafe or malformed key or token file, and
    // BackendError "not_configured" for an address the client refuses.
    static std::shared_ptr<BackendClient> makeClient(std::string_view address, const std::filesystem::path& folder,
                                                     std::shared_ptr<HttpClient> http, const Clock& clock);

    // What the application starts with: a client, or none with the reason it was refused (empty
    // when no address is set at all).
    struct Outcome {
        std::shared_ptr<BackendClient> client;
        std::string problem;
    };
    static Outcome load(const Bundle& bundle, const std::filesystem::path& folder, std::shared_ptr<HttpClient> http,
                        const Clock& clock);

    // The whole file, when it is a regular file owned by this user with no group or other
    // permissions; absent when it does not exist. Throws AssistantConfigurationError otherwise.
    // The caller wipes the text.
    static std::optional<std::string> readSecret(const std::filesystem::path& file);
};

} // namespace kivo
