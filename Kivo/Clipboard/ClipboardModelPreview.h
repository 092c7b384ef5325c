#pragma once
// What the detail pane and the row icons show: the focus's text, a picture of at most 1024 pixels,
// the selected files and the stored thumbnails. One load at a time: a new focus or selection
// overtakes the load before it, whose late results are dropped.
#include "Kivo/Clipboard/ClipboardModelHost.h"
#include "Kivo/Clipboard/ClipboardModelQuickLook.h"
#include "Kivo/Clipboard/ClipboardModelServices.h"
#include "Kivo/Clipboard/ClipboardModelStore.h"
#include "Platform/Url.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

class ClipboardModelPreview final : public QObject {
    Q_OBJECT

public:
    struct Services {
        ClipboardModelHost& host;
        ClipboardModelStore& store;
        Executor& executor;
        ClipboardModelSettings& settings;
        // Written as soon as a picture is shown, so Quick Look opens at once when asked.
        ClipboardModelQuickLook& quickLook;
    };

    // Served by ClipboardImageProvider under this name.
    static constexpr const char* imageProviderName = "kivoclipboard";

    explicit ClipboardModelPreview(Services services) : services_(services) {}
    ~ClipboardModelPreview() override { task_.cancel(); }

    // Loads what the focus and the selection show now.
    void load();
    // Stops the load under way and forgets the thumbnails.
    void stop();
    // Forgets the text and the picture of the last opening.
    void clear();
    void dropThumbnails();

    // The focus's text, or the selected texts joined by the separator.
    const std::optional<std::string>& text() const { return text_; }
    const QImage& image() const { return image_; }
    const std::vector<Url>& fileURLs() const { return fileURLs_; }
    const std::map<Uuid, QImage>& thumbnails() const { return thumbnails_; }
    std::optional<QImage> thumbnail(const Uuid& id) const;
    bool hasThumbnail(const Uuid& id) const { return thumbnails_.contains(id); }
    // Where QML finds the pictures; empty when there is none.
    QString imageSource() const;
    QString thumbnailSource(const QString& id) const;

signals:
    void textChanged();
    void imageChanged();
    void fileURLsChanged();
    void thumbnailsChanged();

private:
    void setText(std::optional<std::string> text);
    void setImage(QImage image);
    void setFileURLs(std::vector<Url> urls);
    // The load's steps; each checks that its load is still the latest.
    bool isCurrent(std::uint64_t generation, const std::optional<Uuid>& focus) const;
    void failed(std::uint64_t generation, std::exception_ptr error);
    void loadThumbnails(std::uint64_t generation, std::vector<Uuid> ids, std::function<void()> then);
    void loadFocused(std::uint64_t generation, Uuid focus, std::vector<Uuid> selected);

    using FileList = std::shared_ptr<const std::vector<Url>>;
    // The file lists of the file entries focused lately, newest last: a copy of a large folder is read
    // from the store once, not on every opening. A saved payload never changes.
    void rememberFiles(const Uuid& id, FileList files);
    static constexpr std::size_t rememberedFileLists = 4;

    Services services_;
    std::vector<std::pair<Uuid, FileList>> fileLists_;
    std::optional<std::string> text_;
    QImage image_;
    int imageSerial_ = 0;
    std::vector<Url> fileURLs_;
    std::map<Uuid, QImage> thumbnails_;
    int thumbnailRevision_ = 0;
    std::uint64_t generation_ = 0;
    TaskHandle task_;
};

} // namespace kivo
