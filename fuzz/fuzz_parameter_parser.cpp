// Values typed next to a command ("for 2 hours", "volume 40%"), read out of the whole query.
#include "KivoCore/Actions/ParameterParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    // The parser is pure: the same query gives the same result.
    if (!(kivo::ParameterParser::parse(query) == kivo::ParameterParser::parse(query))) __builtin_trap();
    return 0;
}
