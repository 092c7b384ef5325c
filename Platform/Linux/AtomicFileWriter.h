#pragma once
// Replaces a file as a whole or not at all: the bytes go to a temporary file in the same
// folder, are flushed to disk, and only then renamed over the old file. Readers see either
// the old or the new content, and a failure leaves the old file as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <sys/types.h>
#include <system_error>

namespace kivo {

class AtomicFileWriter {
public:
    // Writes all bytes to an open descriptor; replaceable so that tests can fail a write midway.
    using WriteBytes = std::function<bool(int descriptor, std::span<const std::uint8_t> bytes)>;

    explicit AtomicFileWriter(WriteBytes writeBytes = writeAll);

    // Creates missing parent folders. The new file is readable by its owner only.
    bool write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) const;
    // The same with the new file's permission bits, saying why it failed; empty on success.
    std::error_code replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                            mode_t mode = 0600) const;

    static bool writeAll(int descriptor, std::span<const std::uint8_t> bytes);

    // Removes the temporary files that writes of `path` a kill interrupted left beside it: plain
    // files named as this writer names them (a dot, the file's name, a dot and six letters or
    // digits), nothing else. Only for the one process that writes `path`: another's write in
    // progress would lose its file. Gives how many went.
    static std::size_t removeLeftovers(const std::filesystem::path& path);

private:
    WriteBytes writeBytes_;
};

} // namespace kivo
