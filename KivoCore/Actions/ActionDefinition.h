#pragma once
// What a command can do before its value is typed: keep awake, set a volume, take a
// screenshot, or perform a capability of a scriptable app.
#include "KivoCore/Actions/AwakeScope.h"
#include "KivoCore/Actions/ScreenshotDestination.h"
#include "KivoCore/Actions/ScreenshotMode.h"
#include "KivoCore/Actions/VolumeChannel.h"
#include "KivoCore/Capabilities/Capability.h"
#include "Platform/TaggedUnion.h"

#include <cstddef>
#include <variant>

namespace kivo {

// ActionDefinition's cases, apart so that its base can name them.
struct ActionDefinitionCases {
    struct KeepAwake {
        AwakeScope scope;
        friend bool operator==(const KeepAwake&, const KeepAwake&) = default;
    };
    struct SetVolume {
        VolumeChannel channel;
        friend bool operator==(const SetVolume&, const SetVolume&) = default;
    };
    struct Screenshot {
        ScreenshotMode mode;
        ScreenshotDestination destination;
        friend bool operator==(const Screenshot&, const Screenshot&) = default;
    };
    struct Capability {
        kivo::Capability capability;
        friend bool operator==(const Capability&, const Capability&) = default;
    };
    using Variant = std::variant<KeepAwake, SetVolume, Screenshot, Capability>;
};

class ActionDefinition : public ActionDefinitionCases,
                         public TaggedUnion<ActionDefinition, ActionDefinitionCases::Variant> {
public:
    using TaggedUnion::TaggedUnion;
    static ActionDefinition keepAwake(AwakeScope scope) { return KeepAwake{scope}; }
    static ActionDefinition setVolume(VolumeChannel channel) { return SetVolume{channel}; }
    static ActionDefinition screenshot(ScreenshotMode mode, ScreenshotDestination destination) {
        return Screenshot{mode, destination};
    }
    static ActionDefinition capability(kivo::Capability capability) { return Capability{std::move(capability)}; }

    std::size_t hash() const;
};

} // namespace kivo

template <>
struct std::hash<kivo::ActionDefinition> {
    std::size_t operator()(const kivo::ActionDefinition& definition) const { return definition.hash(); }
};
