#pragma once
// Which volume a set-volume action changes: sound output, alert sounds, or microphone input.
#include "Platform/RawValue.h"

#include <functional>
#include <string>
#include <string_view>

namespace kivo {

enum class VolumeChannel { output, alert, input };

std::string_view rawValue(VolumeChannel channel);
template <>
std::optional<VolumeChannel> fromRaw<VolumeChannel>(std::string_view raw);

} // namespace kivo

// By the raw text: the external name is the identity.
template <>
struct std::hash<kivo::VolumeChannel> {
    std::size_t operator()(kivo::VolumeChannel channel) const {
        return std::hash<std::string_view>{}(rawValue(channel));
    }
};
