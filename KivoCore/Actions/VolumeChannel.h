#pragma once
// Which volume a set-volume action changes: sound output, alert sounds, or microphone input.
#include "Platform/RawValue.h"

#include <string_view>

namespace kivo {

enum class VolumeChannel { output, alert, input };

std::string_view rawValue(VolumeChannel channel);
template <>
std::optional<VolumeChannel> fromRaw<VolumeChannel>(std::string_view raw);

} // namespace kivo

// By the raw text: the external name is the identity.
template <>
struct std::hash<kivo::VolumeChannel> : kivo::RawValueHash<kivo::VolumeChannel> {};
