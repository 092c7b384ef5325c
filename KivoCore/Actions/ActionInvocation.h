#pragma once
// One concrete, fully parameterised run of an action, ready for the command runner.
#include "KivoCore/Actions/AppleEventCall.h"
#include "KivoCore/Actions/AwakeScope.h"
#include "KivoCore/Actions/ProcessCall.h"
#include "KivoCore/Actions/ScreenshotDestination.h"
#include "KivoCore/Actions/ScreenshotMode.h"
#include "KivoCore/Actions/VolumeChannel.h"
#include "Platform/TaggedUnion.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

namespace kivo {

// ActionInvocation's cases, apart so that its base can name them.
struct ActionInvocationCases {
    // End's cases, apart so that its base can name them.
    struct EndCases {
        struct After {
            std::int64_t seconds;
            friend bool operator==(const After&, const After&) = default;
        };
        struct At {
            std::chrono::system_clock::time_point date;
            friend bool operator==(const At&, const At&) = default;
        };
        using Variant = std::variant<After, At>;
    };

    // When a keep-awake period ends: a span from the moment it starts, or a point in time.
    class End : public EndCases, public TaggedUnion<End, EndCases::Variant> {
    public:
        using TaggedUnion::TaggedUnion;
        static End after(std::int64_t seconds) { return After{seconds}; }
        static End at(std::chrono::system_clock::time_point date) { return At{date}; }

        std::size_t hash() const;
    };

    struct KeepAwake {
        AwakeScope scope;
        End end;
        friend bool operator==(const KeepAwake&, const KeepAwake&) = default;
    };
    struct SetVolume {
        VolumeChannel channel;
        std::int64_t percent;
        friend bool operator==(const SetVolume&, const SetVolume&) = default;
    };
    struct Screenshot {
        ScreenshotMode mode;
        ScreenshotDestination destination;
        std::int64_t delaySeconds;  // 0: no delay
        friend bool operator==(const Screenshot&, const Screenshot&) = default;
    };
    struct AppleEvent {
        AppleEventCall call;
        friend bool operator==(const AppleEvent&, const AppleEvent&) = default;
    };
    using Variant = std::variant<KeepAwake, SetVolume, Screenshot, AppleEvent>;
};

class ActionInvocation : public ActionInvocationCases,
                         public TaggedUnion<ActionInvocation, ActionInvocationCases::Variant> {
public:
    using TaggedUnion::TaggedUnion;
    static ActionInvocation keepAwake(AwakeScope scope, End end) { return KeepAwake{scope, std::move(end)}; }
    static ActionInvocation setVolume(VolumeChannel channel, std::int64_t percent) {
        return SetVolume{channel, percent};
    }
    static ActionInvocation screenshot(ScreenshotMode mode, ScreenshotDestination destination,
                                       std::int64_t delaySeconds) {
        return Screenshot{mode, destination, delaySeconds};
    }
    static ActionInvocation appleEvent(AppleEventCall call) { return AppleEvent{std::move(call)}; }

    // The tool run that carries this invocation out, checking its value's range once more.
    // None for an Apple event and for a value out of range. `now` only serves an end date.
    std::optional<ProcessCall> processCall(std::chrono::system_clock::time_point now) const;

    std::size_t hash() const;
};

} // namespace kivo

template <>
struct std::hash<kivo::ActionInvocation::End> {
    std::size_t operator()(const kivo::ActionInvocation::End& end) const { return end.hash(); }
};
template <>
struct std::hash<kivo::ActionInvocation> {
    std::size_t operator()(const kivo::ActionInvocation& invocation) const { return invocation.hash(); }
};
