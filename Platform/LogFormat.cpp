/*
 * Fills a format's specifiers with rendered arguments in one pass; a '%' that starts no valid
 * specifier is copied as it stands.
 */
#include "Platform/LogFormat.h"

namespace kivo {

std::string renderLogMessage(std::string_view format, std::span<const LogArgument> arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        std::optional<LogSpecifier> specifier;
        if (format[at] == '%') specifier = LogSpecifier::parse(format.substr(at + 1));
        if (!specifier) {
            text += format[at];
            continue;
        }
        // Passes over the specifier: "%{public}s" has length 9, and the loop's own ++at then steps
        // past its 's'.
        at += specifier->length;
        if (specifier->percent) {
            text += '%';
        } else if (next < arguments.size()) {
            text += specifier->shown() ? arguments[next].rendered() : "<private>";
            ++next;
        }
    }
    return text;
}

} // namespace kivo
