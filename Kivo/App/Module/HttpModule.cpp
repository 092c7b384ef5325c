// HTTPS over libcurl, in a module of its own.
#include "Kivo/App/Module/ModuleEntries.h"
#include "Platform/Linux/CurlHttpClient.h"

extern "C" __attribute__((visibility("default"))) void kivo_make_http_client(
    const std::optional<std::filesystem::path>& caFile, std::shared_ptr<kivo::HttpClient>* out) {
    *out = std::make_shared<kivo::CurlHttpClient>(caFile);
}
