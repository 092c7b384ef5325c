#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kivo { using UsageCounts = std::unordered_map<std::string, std::int64_t>; }
