/*
 * Builds a backend error from the service's code and an optional retry delay, giving the base
 * Error the user-facing message that messageFor picks for that code.
 */
#include "KivoCore/Assistant/BackendError.h"

namespace kivo {

BackendError::BackendError(std::string code, std::optional<double> retryAfter)
    : Error(std::string(messageFor(code))), code_(std::move(code)), retryAfter_(retryAfter) {}

// An empty or unknown code, "unavailable" included, falls through to the last message.
std::string_view BackendError::messageFor(std::string_view code) {
    if (code == "capacity_exceeded" || code == "capacity_rate_limited") return "Ovix is busy. Try again shortly.";
    if (code == "rate_limited" || code == "busy") return "Too many requests. Try again shortly.";
    if (code == "not_configured") return "The Kivo service address has not been configured.";
    return "Kivo could not reach its service. Try again shortly.";
}

} // namespace kivo
