#pragma once
// Reads a file that other programs control without letting it hang or exhaust us: only a
// regular file (after following links), and only up to a byte cap.
#include "Platform/Bytes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kivo {

// The whole content of the regular file at path. Nothing when it is missing, unreadable,
// not a regular file (a FIFO, a device, a folder), or longer than maxBytes.
std::optional<Bytes> readRegularFile(const std::string& path, std::size_t maxBytes);

} // namespace kivo
