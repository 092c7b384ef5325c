#pragma once
// The Apple-event descriptors of an AppleEventCall: the event that carries it out, the event
// that reads a property's current value, and what a reply reports. Pure functions, any thread.
#include "KivoCore/Actions/AppleEventCall.h"
#include "Platform/AppleEventDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class AppleEventCalls {
public:
    AppleEventCalls() = delete;

    // The error a reply reports.
    struct Failure {
        std::int32_t number;
        std::string text;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    static constexpr FourCharCode code(std::string_view text) { return AppleEventDescriptor::code(text); }

    // The event that carries out the call, addressed to `pid`; none for a flipped value, a
    // property without a value or a path without a specifier.
    static std::optional<AppleEventDescriptor> event(const AppleEventCall& call, std::int32_t pid);
    // The get-data event of a property's current value; none for a command.
    static std::optional<AppleEventDescriptor> reading(const AppleEventCall& call, std::int32_t pid);

    // The object specifier of a property path, outermost code first; the empty path is the
    // application itself (the null descriptor).
    static std::optional<AppleEventDescriptor> specifier(const std::vector<std::string>& path);
    // A non-zero "errn" with its "errs" text (empty when missing); none otherwise.
    static std::optional<Failure> failure(const AppleEventDescriptor& reply);
    // The Boolean of the direct parameter; none when the reply reports a failure or holds
    // anything but a Boolean.
    static std::optional<bool> boolean(const AppleEventDescriptor& reply);
};

} // namespace kivo
