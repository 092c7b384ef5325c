// The assistant service's reply body: any bytes give an answer or a decoding error, and the error
// reading and the "Retry-After" value never fail on their own.
#include "KivoCore/Assistant/BackendAnswer.h"
#include "KivoCore/Assistant/BackendReply.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        const auto answer = kivo::BackendAnswer::decode(body);
        // Decoding the same body twice reads it the same way.
        if (!(kivo::BackendAnswer::decode(body) == answer)) __builtin_trap();
    } catch (const kivo::AnswerDecodingError&) {
    }
    (void)kivo::BackendReply::errorCode(body);
    if (const auto seconds = kivo::BackendReply::retryAfter(std::string(body))) {
        if (!std::isfinite(*seconds) || *seconds < 0) __builtin_trap();
    }
    return 0;
}
