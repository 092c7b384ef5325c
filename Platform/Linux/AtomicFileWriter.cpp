/*
 * Writes whole files through a temporary sibling. mkostemp creates it, then the code sets its
 * mode, writes it, fsyncs and closes it, and renames it over the target, then flushes the folder.
 * Any failure before the rename unlinks the temporary file. removeLeftovers() deletes temporaries
 * a killed writer left, matching them by the same naming pattern.
 */
#include "Platform/Linux/AtomicFileWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivo {
namespace {

std::error_code systemError(int error) { return {error, std::system_category()}; }

// mkostemp's name for a write of `file`: the pattern below, its six Xs made letters and digits.
bool isTemporaryName(const std::string& name, const std::string& file) {
    // For example, with file "a.json", ".a.json.x9Yz03" matches, but ".a.json.tmp" fails on
    // length.
    const std::string prefix = "." + file + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t at = prefix.size(); at < name.size(); ++at) {
        const char c = name[at];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(WriteBytes writeBytes) : writeBytes_(std::move(writeBytes)) {}

bool AtomicFileWriter::writeAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Short writes advance through the span. EINTR is retried, and on any other error errno is
        // left for replace() to read.
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::size_t AtomicFileWriter::removeLeftovers(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare file name refers to the current folder.
    if (folder.empty()) folder = ".";
    const std::string file = path.filename().string();
    std::size_t removed = 0;
    std::error_code error;
    // Iteration stops at the first error and returns the count so far; a missing folder gives 0.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!isTemporaryName(entry->path().filename().string(), file)) continue;
        std::error_code ignored;
        if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored)) continue;
        if (std::filesystem::remove(entry->path(), ignored)) ++removed;
    }
    return removed;
}

bool AtomicFileWriter::write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) const {
    // An empty error code means success.
    return !replace(path, bytes);
}

std::error_code AtomicFileWriter::replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                          mode_t mode) const {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error;

    // The temporary sits in the target's folder so that the rename stays within one filesystem.
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    // mkostemp replaces the Xs in the buffer itself and creates the file with mode 0600.
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return systemError(errno);

    // The temporary file starts private; a caller asking for wider access gets it before any byte.
    int failure = mode != 0600 && ::fchmod(descriptor, mode) != 0 ? errno : 0;
    // A WriteBytes that fails without setting errno is then reported as EIO.
    errno = 0;
    if (!failure && !writeBytes_(descriptor, bytes)) failure = errno ? errno : EIO;
    if (!failure && ::fsync(descriptor) != 0) failure = errno;
    // close runs even after an earlier failure, so the descriptor is never leaked; its error
    // counts only when nothing failed first.
    if (::close(descriptor) != 0 && !failure) failure = errno;
    // rename replaces the target in one step, so readers see the old or the new file.
    if (!failure && ::rename(temporary.data(), path.c_str()) != 0) failure = errno;
    // The old file is untouched, because the rename either never ran or failed.
    if (failure) {
        ::unlink(temporary.data());
        return systemError(failure);
    }
    // The rename itself is only durable once the folder is flushed too.
    int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or flushed does not fail the write: the new content is
    // already in place.
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return {};
}

} // namespace kivo
