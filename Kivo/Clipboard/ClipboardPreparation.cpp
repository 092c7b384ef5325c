#include "Kivo/Clipboard/ClipboardPreparation.h"

#include "KivoClipboard/ClipboardError.h"
#include "Platform/CancellationError.h"
#include "Platform/Text.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

void checkCancelled(const std::stop_token& stop) {
    if (stop.stop_requested()) throw CancellationError();
}

[[noreturn]] void throwSystemError(const std::string& path) {
    throw Error("The file “" + Url::fileURL(path).lastPathComponent() + "” couldn’t be read: " + std::strerror(errno));
}

struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

Bytes readImageFile(const Url& url, std::int64_t& budget, const std::stop_token& stop) {
    checkCancelled(stop);
    const std::string host = url.host();
    if (!url.isFileURL() || !(host.empty() || host == "localhost"))
        throw ClipboardError(ClipboardError::Case::invalidContent);
    const std::string path = url.path();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) throwSystemError(path);  // follows links: a link to a folder is a folder
    if (!S_ISREG(info.st_mode) || info.st_size > budget) throw ClipboardError(ClipboardError::Case::invalidContent);
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) throwSystemError(path);
    // The file may have been swapped for something else between the two looks.
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) throw ClipboardError(ClipboardError::Case::invalidContent);
    Bytes data;
    std::vector<std::uint8_t> chunk(ClipboardPreparation::readChunk);
    while (true) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(budget + 1, ClipboardPreparation::readChunk));
        const ssize_t count = ::read(file.fd, chunk.data(), wanted);
        if (count < 0) {
            if (errno == EINTR) continue;
            throwSystemError(path);
        }
        if (count == 0) break;
        checkCancelled(stop);
        if (count > budget) throw ClipboardError(ClipboardError::Case::invalidContent);
        data.insert(data.end(), chunk.begin(), chunk.begin() + count);
        budget -= count;
    }
    return data;
}

// The image's pixel size and a small PNG of it; either may be missing.
struct ImageFacts {
    std::optional<QSize> size;
    Bytes thumbnail;
};

ImageFacts inspect(QImageReader& reader) {
    ImageFacts facts;
    reader.setAutoTransform(true);
    if (!reader.canRead()) return facts;
    const QSize size = reader.size();
    if (size.isValid()) facts.size = size;
    else return facts;
    // Scaled while decoding (JPEG decodes at a fraction of its size), never at full size first.
    QSize scaled = size;
    if (std::max(size.width(), size.height()) > ClipboardPreparation::thumbnailSize)
        scaled = size.scaled(ClipboardPreparation::thumbnailSize, ClipboardPreparation::thumbnailSize, Qt::KeepAspectRatio);
    reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull()) return facts;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, "PNG")) facts.thumbnail.assign(png.begin(), png.end());
    return facts;
}

ImageFacts inspectData(const Bytes& data) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return inspect(reader);
}

bool isImageExtension(std::string extension) {
    static constexpr std::array<std::string_view, 14> known{"png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff",
                                                            "webp", "heic", "heif", "ico", "tga", "jpe", "pbm"};
    extension = text::lowercased(extension);
    return std::ranges::find(known, extension) != known.end();
}

bool isLineBreak(char32_t c) {
    return c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

} // namespace

std::string ClipboardPreparation::firstLine(std::string_view text) {
    const std::u32string scalars = text::toScalars(text);
    std::size_t start = 0;
    while (start < scalars.size() && isLineBreak(scalars[start])) ++start;
    std::size_t end = start;
    while (end < scalars.size() && !isLineBreak(scalars[end])) ++end;
    return text::prefixGraphemes(text::fromScalars(std::u32string_view(scalars).substr(start, end - start)), titleLength);
}

ClipboardPreparation ClipboardPreparation::prepare(const ClipboardSnapshot& snapshot, const Tagging& tagging,
                                                   std::stop_token stop) {
    ClipboardPreparation result;
    result.payload = snapshot.payload;
    if (!snapshot.imageFiles.empty()) {
        std::int64_t budget = imageFileBudget;
        result.payload.items.clear();
        for (const auto& url : snapshot.imageFiles)
            result.payload.items.push_back({{"public.jpeg", readImageFile(url, budget, stop)}});
    }

    std::string title = firstLine(snapshot.text);
    const auto fileURLs = result.payload.fileURLs();
    if (snapshot.kind == ClipboardKind::image) {
        const auto count = result.payload.items.size();
        title = count < 2 ? "Image" : std::to_string(count) + " images";
        if (!result.payload.items.empty() && !result.payload.items.front().empty()) {
            const auto facts = inspectData(result.payload.items.front().front().data);
            if (facts.size)
                title += " · " + std::to_string(facts.size->width()) + " × " + std::to_string(facts.size->height());
            result.thumbnail = facts.thumbnail;
        }
    } else if (snapshot.kind == ClipboardKind::file && fileURLs && !fileURLs->empty()) {
        const Url& first = fileURLs->front();
        title = fileURLs->size() == 1 ? first.lastPathComponent()
                                      : std::to_string(fileURLs->size()) + " files · " + first.lastPathComponent();
        struct stat info {};
        // A FIFO or a device named like an image would hang the decoder.
        if (isImageExtension(first.pathExtension()) && ::stat(first.path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            QImageReader reader(QString::fromStdString(first.path()));
            result.thumbnail = inspect(reader).thumbnail;
        }
    }

    const auto tags = tagging ? tagging(snapshot.kind, snapshot.text, snapshot.appName, snapshot.appID,
                                        ClipboardSnapshot::sourceURLOf(snapshot), fileURLs.value_or(std::vector<Url>{}))
                              : std::vector<ClipboardTag>{};
    result.entry = ClipboardEntry(Uuid::random(), std::move(title), snapshot.text, snapshot.kind, snapshot.appID,
                                  snapshot.appName, snapshot.date, false, result.payload.byteCount(), tags);
    return result;
}

} // namespace kivo
