/*
 * Opens each module at most once per object and forwards every call to what its maker filled in; a
 * failed open leaves the target empty, so every later call throws with the module's error.
 */
#include "Kivo/App/LazyModules.h"

#include "Platform/TextRecognizer.h"

namespace kivo {

std::string LazyImageText::operator()(const std::vector<Bytes>& images, std::stop_token stop) {
    std::call_once(once_, [this] {
        if (auto make = module_.function<ModuleEntries::MakeImageText>(ModuleEntries::makeImageText)) make(&text_);
    });
    // Checked on each call: the open is never retried, so a missing module keeps failing here.
    if (!text_) throw TextRecognitionError("Text recognition is not installed (" + module_.error() + ").");
    return text_(images, stop);
}

HttpResponse LazyHttpClient::send(const HttpRequest& request, std::stop_token stop) {
    std::call_once(once_, [this] {
        if (auto make = module_.function<ModuleEntries::MakeHttpClient>(ModuleEntries::makeHttpClient))
            make(caFile_, &client_);
    });
    if (!client_) throw HttpError(HttpError::Kind::network, "HTTPS is not installed (" + module_.error() + ")");
    return client_->send(request, stop);
}

} // namespace kivo
