#pragma once
// A failed request to the assistant service: the service's error code, how long it asked the
// caller to wait, and the message the user sees for that code.
#include "Platform/Error.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class BackendError : public Error {
public:
    explicit BackendError(std::string code, std::optional<double> retryAfter = std::nullopt);

    const std::string& code() const { return code_; }
    std::optional<double> retryAfter() const { return retryAfter_; }

    // Codes are compared exactly; every code the table does not name reads as unreachable.
    static std::string_view messageFor(std::string_view code);

private:
    std::string code_;
    std::optional<double> retryAfter_;  // seconds
};

} // namespace kivo
