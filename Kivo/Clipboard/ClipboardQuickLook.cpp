#include "Kivo/Clipboard/ClipboardQuickLook.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "KivoClipboard/ClipboardError.h"
#include "Platform/CancellationError.h"
#include "Platform/Error.h"
#include "Platform/Uuid.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kivo::ClipboardQuickLook {
namespace {

constexpr auto imageExtensions = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"public.png", "png"},
    {"public.jpeg", "jpeg"},
    {"public.tiff", "tiff"},
    {"public.heic", "heic"},
    {"public.heif", "heif"},
    {"com.compuserve.gif", "gif"},
    {"com.microsoft.bmp", "bmp"},
    {"org.webmproject.webp", "webp"},
    {"public.svg-image", "svg"},
    {"com.adobe.pdf", "pdf"},
});

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw Error(what + " " + path.string() + ": " + std::strerror(error));
}

void checkStop(std::stop_token stop) {
    if (stop.stop_requested()) throw CancellationError();
}

// Made by us alone: a new folder, or one that is already ours, never a link or someone else's.
void makeOwnFolder(const std::filesystem::path& folder, bool mayExist) {
    if (::mkdir(folder.c_str(), 0700) == 0) return;
    const int error = errno;
    if (error != EEXIST || !mayExist) fail("Could not create the folder", folder, error);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) fail("Could not read the folder", folder, errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0077) != 0)
        fail("Refusing a folder that is not Kivo's own", folder, EEXIST);
}

// Written beside its final name and moved into place, so a reader never sees half a file.
std::filesystem::path writeAtomically(const std::filesystem::path& folder, std::string_view name,
                                      const std::string_view data) {
    const std::filesystem::path target = folder / std::string(name);
    std::string pattern = (folder / ".partial-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) fail("Could not write", target, errno);
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(pattern.c_str());
            fail("Could not write", target, error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(pattern.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(pattern.c_str());
        fail("Could not write", target, error);
    }
    return target;
}

std::string_view view(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

std::filesystem::path temporaryRoot() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        std::error_code error;
        if (std::filesystem::is_directory(runtime, error)) return runtime;
    }
    std::error_code error;
    const auto temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temp;
}

std::filesystem::path newDirectory(const std::filesystem::path& root) {
    return root / (std::string(folderPrefix) + Uuid::random().string());
}

std::string imageExtension(std::string_view typeIdentifier) {
    for (const auto& [type, extension] : imageExtensions)
        if (type == typeIdentifier) return std::string(extension);
    return "png";
}

std::vector<Url> urls(const ClipboardEntry& entry, const ClipboardPayload& payload,
                      const std::filesystem::path& directory, std::stop_token stop,
                      const std::function<bool(const std::string&)>& fileExists) {
    checkStop(stop);
    std::string name;
    std::string_view content;
    std::string text;
    switch (clipboardKindRow(entry.kind).content) {
    case ClipboardKindRow::Content::image: {
        if (payload.items.empty() || payload.items.front().empty())
            throw ClipboardError(ClipboardError::Case::invalidContent);
        const auto& first = payload.items.front().front();
        // Appended step by step: GCC 12 takes the chained operator+ for an overflow at -O2.
        name.append(imageName).append(".").append(imageExtension(first.type));
        content = view(first.data);
        break;
    }
    case ClipboardKindRow::Content::text: {
        auto plain = payload.plainText();
        if (!plain) throw ClipboardError(ClipboardError::Case::invalidContent);
        text = std::move(*plain);
        name = std::string(textName);
        content = text;
        break;
    }
    case ClipboardKindRow::Content::files: {
        auto files = payload.fileURLs();
        if (!files) throw ClipboardError(ClipboardError::Case::invalidContent);
        for (const auto& url : *files)
            if (!fileExists || !fileExists(url.path())) throw ClipboardError(ClipboardError::Case::unavailableFile);
        return *files;
    }
    }
    checkStop(stop);
    return {Url::fileURL(writeFile(directory, name, content).string())};
}

std::filesystem::path writeFile(const std::filesystem::path& directory, std::string_view name, std::string_view data) {
    const std::filesystem::path folder = directory / Uuid::random().string();
    makeOwnFolder(directory, true);
    makeOwnFolder(folder, false);
    return writeAtomically(folder, name, data);
}

void removeDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    // remove_all deletes links themselves, never what they point to.
    std::filesystem::remove_all(directory, error);
}

} // namespace kivo::ClipboardQuickLook
