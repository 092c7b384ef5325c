#pragma once
// Reads English values typed next to a command ("for 2 hours", "until 5:30 pm", "volume 40%",
// "in 5 seconds", "off") out of the whole query, in one forward pass, with no locale.
#include "KivoCore/Actions/ParsedQuery.h"

#include <string_view>

namespace kivo {

class ParameterParser {
public:
    // Pure: the same query always gives the same result. Numbers are read only up to six
    // digits, so no value can overflow; longer digit runs stay in the remainder.
    static ParsedQuery parse(std::string_view query);
};

} // namespace kivo
