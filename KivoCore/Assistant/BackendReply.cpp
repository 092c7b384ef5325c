/*
 * Turns an HTTP response from the assistant service into either the answer body or a BackendError
 * carrying the service's error code and the Retry-After delay.
 */
#include "KivoCore/Assistant/BackendReply.h"

#include "KivoCore/Assistant/BackendError.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace kivo::BackendReply {

const Bytes& answerBody(const HttpResponse& response) {
    if (response.status >= 200 && response.status <= 299) return response.body;
    const std::string body = stringOf(response.body);
    // A body that is not JSON or lacks a string "error" gives the code "unavailable".
    throw BackendError(errorCode(body).value_or("unavailable"), retryAfter(response.headers.value("Retry-After")));
}

std::optional<std::string> errorCode(std::string_view body) {
    // Parsing with exceptions off yields a discarded value instead of throwing, and is_object
    // rejects it.
    const auto root = nlohmann::json::parse(body, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    const auto code = root.find("error");
    if (code == root.end() || !code->is_string()) return std::nullopt;
    return code->get<std::string>();
}

std::optional<double> retryAfter(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    // strtod skips leading white space, which must not count here.
    const unsigned char first = static_cast<unsigned char>(value->front());
    if (std::isspace(first)) return std::nullopt;
    // The C locale, whatever the process's own, so "1.5" never depends on the user's decimal comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return std::nullopt;
    char* end = nullptr;
    const double seconds = strtod_l(value->c_str(), &end, cLocale);
    // Example: "2 " stops strtod at the space, so end falls short of the text and nothing is
    // returned.
    if (end != value->c_str() + value->size()) return std::nullopt;
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    // Maps "-0", which passes the sign check, to a plain 0.0.
    return seconds == 0 ? 0.0 : seconds;
}

} // namespace kivo::BackendReply
