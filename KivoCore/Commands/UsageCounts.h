#pragma once
// How often the user ran each command, by command id; an id without an entry was never run.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kivo {

using UsageCounts = std::unordered_map<std::string, std::int64_t>;

} // namespace kivo
