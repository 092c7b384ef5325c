// What the detail pane and the row icons show: the focus's text, a picture of at most 1024 pixels,
// the selected files, the stored thumbnails, and the clean-text preview. One load at a time: a new
// focus or selection overtakes the load before it, whose late results are dropped.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "Kivo/Clipboard/ClipboardImageData.h"

#include <QByteArray>

namespace kivo {
namespace {

constexpr int previewPixelSize = 1024;

bool hasPicture(ClipboardKind kind) { return kind == ClipboardKind::image || kind == ClipboardKind::file; }

QImage decoded(const Bytes& data) {
    return QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<qsizetype>(data.size())));
}

} // namespace

QStringList ClipboardModel::qmlPreviewFileURLs() const {
    QStringList urls;
    for (const auto& url : previewFileURLs_) urls << QString::fromStdString(url.string());
    return urls;
}

void ClipboardModel::setCleanPreview(std::optional<std::string> text) {
    assign(cleanPreview_, std::move(text), &ClipboardModel::cleanPreviewChanged);
}

void ClipboardModel::setPreviewImage(QImage image) {
    previewImage_ = std::move(image);
    ++previewImageSerial_;
    emit previewImageChanged();
}

QString ClipboardModel::previewImageSource() const {
    if (previewImage_.isNull()) return {};
    return QStringLiteral("image://%1/preview/%2").arg(QLatin1String(imageProviderName)).arg(previewImageSerial_);
}

std::optional<QImage> ClipboardModel::thumbnail(const Uuid& id) const {
    const auto found = thumbnails_.find(id);
    if (found == thumbnails_.end()) return std::nullopt;
    return found->second;
}

QString ClipboardModel::thumbnailSource(const QString& id) const {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid || !hasThumbnail(*uuid)) return {};
    return QStringLiteral("image://%1/thumbnail/%2/%3").arg(QLatin1String(imageProviderName), id).arg(thumbnailRevision_);
}

void ClipboardModel::dismissCleanPreview() { setCleanPreview(std::nullopt); }

void ClipboardModel::showCleanPreview() {
    const std::vector<Uuid> ids = selectedIDs();
    perform([this, ids](const Store&, Done done) {
        composed(TextStyle::clean, ids, [this, done](Outcome<ClipboardPayload> payload) {
            // A failure keeps the preview that was shown.
            if (payload.error) return done(payload.error);
            setCleanPreview(payload.value->plainText());
            done(nullptr);
        });
    });
}

bool ClipboardModel::previewIsCurrent(std::uint64_t generation, const std::optional<Uuid>& focus) const {
    return generation == previewGeneration_ && (!focus || focusedID_ == focus);
}

void ClipboardModel::previewFailed(std::uint64_t generation, std::exception_ptr error) {
    if (generation != previewGeneration_ || isCancellation(error)) return;
    setStatus(messageOf(error));
}

void ClipboardModel::loadPreview() {
    // An open Quick Look follows the focus.
    if (isQuickLookOpen_) showQuickLook();
    previewTask_.cancel();
    const std::uint64_t generation = ++previewGeneration_;
    const std::optional<ClipboardEntry> focused = focusedEntry();
    if (!previewImage_.isNull()) setPreviewImage(QImage());
    assign(previewText_, focused ? std::optional<std::string>(focused->text) : std::nullopt,
           &ClipboardModel::previewTextChanged);
    assign(previewFileURLs_, {}, &ClipboardModel::previewFileURLsChanged);
    if (!store_) return;

    std::vector<Uuid> media;
    for (const auto& entry : entries_)
        if (hasPicture(entry.kind)) media.push_back(entry.id);
    const std::vector<Uuid> selected = selectedIDs();
    const std::optional<Uuid> focus = focusedID_;
    const bool focusHasPicture = focused && hasPicture(focused->kind);

    auto afterThumbnails = [this, generation, focus, focusHasPicture, selected] {
        if (focus && focusHasPicture) loadFocusedPreview(generation, *focus, selected);
    };
    auto afterText = [this, generation, media, afterThumbnails] { loadThumbnails(generation, media, afterThumbnails); };
    if (selected.size() <= 1) return afterText();

    const std::string separator = services_.settings.separator();
    previewTask_ = onStore<std::vector<std::string>>(
        [selected, separator](ClipboardHistoryStore& store, std::stop_token) {
            std::vector<std::string> texts;
            for (const auto& id : selected) {
                const auto entry = store.entry(id);
                if (!entry || entry->kind == ClipboardKind::image) continue;
                std::string text = entry->text;
                if (entry->kind == ClipboardKind::file) {
                    std::string joined;
                    for (char c : text) joined += c == '\n' ? separator : std::string(1, c);
                    text = std::move(joined);
                }
                texts.push_back(std::move(text));
            }
            return texts;
        },
        [this, generation, separator, afterText](Outcome<std::vector<std::string>> texts) {
            if (!previewIsCurrent(generation, std::nullopt)) return;
            if (texts.error) return previewFailed(generation, texts.error);
            if (!texts.value->empty()) {
                std::string joined;
                for (std::size_t i = 0; i < texts.value->size(); ++i)
                    joined += (i ? separator : std::string()) + (*texts.value)[i];
                assign(previewText_, std::optional<std::string>(std::move(joined)), &ClipboardModel::previewTextChanged);
            }
            afterText();
        });
}

void ClipboardModel::loadThumbnails(std::uint64_t generation, std::vector<Uuid> ids, std::function<void()> then) {
    // One after another, never in parallel: the store thread stays free for searches in between.
    while (!ids.empty() && hasThumbnail(ids.front())) ids.erase(ids.begin());
    if (ids.empty()) return then();
    const Uuid id = ids.front();
    ids.erase(ids.begin());
    previewTask_ = onStore<std::optional<Bytes>>(
        [id](ClipboardHistoryStore& store, std::stop_token) { return store.thumbnail(id); },
        [this, generation, id, ids = std::move(ids), then](Outcome<std::optional<Bytes>> data) mutable {
            if (!previewIsCurrent(generation, std::nullopt)) return;
            if (data.error) return previewFailed(generation, data.error);
            if (*data.value && !(*data.value)->empty()) {
                QImage image = decoded(**data.value);
                if (!image.isNull()) {
                    thumbnails_[id] = std::move(image);
                    ++thumbnailRevision_;
                    emit thumbnailsChanged();
                }
            }
            loadThumbnails(generation, std::move(ids), std::move(then));
        });
}

void ClipboardModel::loadFocusedPreview(std::uint64_t generation, Uuid focus, std::vector<Uuid> selected) {
    const std::optional<ClipboardEntry> entry = focusedEntry();
    if (!entry || entry->id != focus) return;
    if (entry->kind == ClipboardKind::file) {
        previewTask_ = onStore<std::vector<Url>>(
            [focus, selected](ClipboardHistoryStore& store, std::stop_token) {
                (void)store.payload(focus);
                std::vector<Url> urls;
                for (const auto& id : selected)
                    if (auto files = store.payload(id).fileURLs()) urls.insert(urls.end(), files->begin(), files->end());
                return urls;
            },
            [this, generation, focus](Outcome<std::vector<Url>> urls) {
                if (!previewIsCurrent(generation, focus)) return;
                if (urls.error) return previewFailed(generation, urls.error);
                assign(previewFileURLs_, std::move(*urls.value), &ClipboardModel::previewFileURLsChanged);
                setPreviewImage(thumbnail(focus).value_or(QImage()));
            });
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    Executor& executor = services_.executor;
    MainQueue& main = services_.main;
    previewTask_ = onStore<ClipboardPayload>(
        [focus](ClipboardHistoryStore& store, std::stop_token) { return store.payload(focus); },
        [this, alive, &executor, &main, generation, focus, entry = *entry](Outcome<ClipboardPayload> payload) {
            if (!previewIsCurrent(generation, focus)) return;
            if (payload.error) return previewFailed(generation, payload.error);
            if (payload.value->items.empty() || payload.value->items.front().empty()) return;
            Bytes data = payload.value->items.front().front().data;
            // Rendered off the main thread: the full image is never decoded here.
            previewTask_ = executor.run(TaskPriority::userInitiated, [this, alive, &main, generation, focus, entry,
                                                                     payload = std::move(*payload.value),
                                                                     data = std::move(data)](std::stop_token stop) {
                auto png = std::make_shared<std::optional<Bytes>>(ClipboardImageData::png(data, previewPixelSize));
                main.post([this, alive, stop, generation, focus, entry, payload, png] {
                    if (alive.expired() || stop.stop_requested() || !previewIsCurrent(generation, focus)) return;
                    setPreviewImage(*png ? decoded(**png) : QImage());
                    // Written now, so Quick Look opens at once when asked.
                    quickLookImage(entry, payload, [](std::optional<Url>) {});
                });
            });
        });
}

} // namespace kivo
