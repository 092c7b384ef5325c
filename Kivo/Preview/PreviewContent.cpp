#include "Kivo/Preview/PreviewContent.h"

#include "Kivo/Preview/PdfPage.h"

#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

namespace {

// Opens only a regular file: O_NONBLOCK keeps a FIFO from holding the open until a writer
// comes, and the fstat judges what was really opened, not what the path named a moment ago.
std::optional<int> openRegularFile(const std::string& path, bool& exists) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        exists = errno != ENOENT && errno != ENOTDIR;
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

std::optional<PreviewContent::Image> readImage(QIODevice& device, const PreviewContent::Limits& limits, bool& tooLarge) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(limits.imageAllocationMiB);
    if (!reader.canRead()) return std::nullopt;

    const QSize cap(limits.maximumImageSide, limits.maximumImageSide);
    const QSize size = reader.size();
    if (size.isValid()) {
        // Refused before decoding: a header can claim any size, and decoders that cannot scale
        // while they read would allocate all of it first.
        const qint64 bytes = qint64(size.width()) * size.height() * 4;
        if (bytes > qint64(limits.imageAllocationMiB) * 1024 * 1024) {
            tooLarge = true;
            return std::nullopt;
        }
        if (size.width() > cap.width() || size.height() > cap.height())
            reader.setScaledSize(size.scaled(cap, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.width() > cap.width() || image.height() > cap.height())
        image = image.scaled(cap, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return PreviewContent::Image{image, size.isValid() ? size : image.size()};
}

// The length of `bytes` without a UTF-8 sequence that the cap cut in two.
qsizetype withoutCutSequence(const QByteArray& bytes) {
    qsizetype lead = bytes.size();
    int continuations = 0;
    while (lead > 0 && continuations < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
        --lead;
        ++continuations;
    }
    if (lead == 0) return bytes.size();
    const auto first = static_cast<unsigned char>(bytes[lead - 1]);
    const int expected = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return expected > continuations + 1 ? lead - 1 : bytes.size();
}

std::optional<PreviewContent::Text> readText(QIODevice& device, std::size_t cap) {
    if (!device.seek(0)) return std::nullopt;
    QByteArray bytes = device.read(static_cast<qint64>(cap) + 1);
    const bool truncated = static_cast<std::size_t>(bytes.size()) > cap;
    if (truncated) {
        bytes.truncate(static_cast<qsizetype>(cap));
        bytes.truncate(withoutCutSequence(bytes));
    }
    if (bytes.contains('\0')) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return PreviewContent::Text{std::move(text), truncated};
}

// Audio or video by the file's signature; by its name only when no signature matched at all
// and the bytes are not text, since a player handed a text file named song.mp3 shows nothing.
std::optional<PreviewContent::Media> readMedia(QIODevice& device, const std::string& name) {
    if (!device.seek(0)) return std::nullopt;
    const QMimeDatabase mimes;
    QMimeType type = mimes.mimeTypeForData(&device);
    if (type.isDefault())
        type = mimes.mimeTypeForFile(QString::fromStdString(name), QMimeDatabase::MatchExtension);
    const QString mime = type.name();
    if (mime.startsWith(QLatin1String("video/"))) return PreviewContent::Media{true};
    if (mime.startsWith(QLatin1String("audio/"))) return PreviewContent::Media{false};
    return std::nullopt;
}

} // namespace

PreviewContent PreviewContent::load(const Url& url, const Limits& limits, int page) {
    PreviewContent content{url.lastPathComponent(), File{}};
    if (!url.isFileURL()) return content;

    bool exists = true;
    const std::optional<int> fd = openRegularFile(url.path(), exists);
    if (!fd) {
        content.body = File{exists};
        return content;
    }
    QFile file;
    if (!file.open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(*fd);
        return content;
    }
    bool tooLarge = false;
    if (std::optional<Image> image = readImage(file, limits, tooLarge)) {
        content.body = std::move(*image);
    } else if (tooLarge) {
        return content;
    } else if (file.seek(0) && looksLikePdf(file.peek(1024))) {
        std::visit([&content](auto&& body) { content.body = std::move(body); },
                   renderPdfPage(file, limits.pageBox, page));
    } else if (std::optional<Media> media = readMedia(file, content.name)) {
        content.body = *media;
    } else if (std::optional<Text> text = readText(file, limits.textBytes)) {
        content.body = std::move(*text);
    }
    return content;
}

} // namespace kivo
