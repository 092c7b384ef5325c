#pragma once
// Reading the assistant service's reply: a 2xx body is the answer; any other status is a
// BackendError with the error body's code (or "unavailable") and the "Retry-After" time.
#include "Platform/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace kivo::BackendReply {

// The body of a 2xx reply; throws BackendError for any other status.
const Bytes& answerBody(const HttpResponse& response);

// The string "error" of an error body; absent for anything else.
std::optional<std::string> errorCode(std::string_view body);

// Seconds from a "Retry-After" value: the whole text must read as a finite, non-negative C
// floating-point number; white space around it, an HTTP date, "inf" or "-1" give none.
std::optional<double> retryAfter(const std::optional<std::string>& value);

} // namespace kivo::BackendReply
