/*
 * Gives each volume channel the name that also goes into the set-volume script, and reads a name
 * back through fromRawAmong over all three channels.
 */
#include "KivoCore/Actions/VolumeChannel.h"

namespace kivo {

std::string_view rawValue(VolumeChannel channel) {
    switch (channel) {
    case VolumeChannel::output: return "output";
    case VolumeChannel::alert: return "alert";
    case VolumeChannel::input: return "input";
    }
    return {};
}

template <>
std::optional<VolumeChannel> fromRaw<VolumeChannel>(std::string_view raw) {
    return fromRawAmong<VolumeChannel>({VolumeChannel::output, VolumeChannel::alert, VolumeChannel::input}, raw);
}

} // namespace kivo
