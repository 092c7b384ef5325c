#pragma once
// Turns one app's scripting definition into the capabilities the launcher offers for it:
// commands that run with at most one simple value, and settable properties of the
// application (one level below its "preferences" properties) with a boolean, integer or
// enumerated value, minus what the capability policy blocks.
#include "KivoCore/Capabilities/Capability.h"
#include "Platform/Bytes.h"

#include <cstddef>
#include <vector>

namespace kivo::SdefReader {

// Larger definitions are refused whole: they bound the parser's work on hostile input.
inline constexpr std::size_t maxDataSize = 4'999'999;

// No real app offers nearly this many; a definition built to multiply its properties stops here.
inline constexpr std::size_t maxCapabilities = 5'000;

// Commands first, then properties, each in document order, without duplicate ids, at most
// maxCapabilities. Never fails: refused or malformed data gives fewer or no capabilities.
std::vector<Capability> capabilities(const Bytes& data, const Capability::App& app);

} // namespace kivo::SdefReader
