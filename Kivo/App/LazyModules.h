#pragma once
// Stand-ins for the parts the app keeps in modules (Module/): each opens its module on the first
// call and forwards to what the module made; when the module is missing, the call fails through the
// part's own error with a message saying what is not installed.
#include "Kivo/App/Module/ModuleEntries.h"
#include "Platform/LoadableModule.h"

#include <mutex>

namespace kivo {

class LazyImageText {
public:
    explicit LazyImageText(std::string file = ModuleEntries::textRecognitionFile) : module_(std::move(file)) {}
    // Throws TextRecognitionError when the module cannot be opened, else what the module throws.
    std::string operator()(const std::vector<Bytes>& images, std::stop_token stop);

private:
    LoadableModule module_;
    std::once_flag once_;
    ModuleEntries::ImageText text_;
};

class LazyHttpClient final : public HttpClient {
public:
    explicit LazyHttpClient(std::optional<std::filesystem::path> caFile, std::string file = ModuleEntries::httpFile)
        : caFile_(std::move(caFile)), module_(std::move(file)) {}
    // Throws HttpError (network) when the module cannot be opened.
    HttpResponse send(const HttpRequest& request, std::stop_token stop) override;

private:
    std::optional<std::filesystem::path> caFile_;
    LoadableModule module_;
    std::once_flag once_;
    std::shared_ptr<HttpClient> client_;
};

} // namespace kivo
