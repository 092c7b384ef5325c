/*
 * Fills the preview pane: the focus's text, a joined text for several entries, the row thumbnails,
 * a file entry's list and a picture's decoded image. load runs these as a chain of single tasks in
 * task_: first the joined text, then each missing thumbnail, then the focused entry's files or
 * payload. Every load and stop bumps generation_, and each callback checks isCurrent first, so
 * results for an older focus are dropped. File lists are kept in a short recently used list, so a
 * file entry seen before shows its files at once.
 */
#include "Kivo/Clipboard/ClipboardModelPreview.h"

#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/Clipboard/ClipboardImageData.h"

#include <QByteArray>

#include <algorithm>

namespace kivo {
namespace {

using Store = ClipboardModelStore;

// Passed as the size to the PNG render of the focused picture.
constexpr int previewPixelSize = 1024;

bool hasPicture(ClipboardKind kind) { return clipboardKindRow(kind).hasPicture(); }

ClipboardKindRow::Content contentOf(ClipboardKind kind) { return clipboardKindRow(kind).content; }

// Wraps the bytes without copying them, so data must outlive the decode. A buffer that does not
// decode gives a null image.
QImage decoded(const Bytes& data) {
    return QImage::fromData(QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                    static_cast<qsizetype>(data.size())));
}

} // namespace

void ClipboardModelPreview::setImage(QImage image) {
    image_ = std::move(image);
    // The serial goes into imageSource, so every image set, even an equal one, gets a new source
    // URL.
    ++imageSerial_;
    emit imageChanged();
}

void ClipboardModelPreview::setText(std::optional<std::string> text) {
    if (text_ == text) return;
    text_ = std::move(text);
    emit textChanged();
}

void ClipboardModelPreview::setFileURLs(std::vector<Url> urls) {
    if (fileURLs_ == urls) return;
    fileURLs_ = std::move(urls);
    emit fileURLsChanged();
}

void ClipboardModelPreview::rememberFiles(const Uuid& id, FileList files) {
    // An id already remembered moves to the back. Past rememberedFileLists entries, the oldest one
    // at the front is dropped.
    std::erase_if(fileLists_, [&id](const auto& list) { return list.first == id; });
    fileLists_.emplace_back(id, std::move(files));
    if (fileLists_.size() > rememberedFileLists) fileLists_.erase(fileLists_.begin());
}

void ClipboardModelPreview::clear() {
    setText(std::nullopt);
    if (!image_.isNull()) setImage(QImage());
}

void ClipboardModelPreview::stop() {
    task_.cancel();
    // Bumping the generation makes any callback still queued from the cancelled task drop its
    // result.
    ++generation_;
    dropThumbnails();
}

void ClipboardModelPreview::dropThumbnails() {
    if (thumbnails_.empty()) return;
    thumbnails_.clear();
    ++thumbnailRevision_;
    emit thumbnailsChanged();
}

QString ClipboardModelPreview::imageSource() const {
    if (image_.isNull()) return {};
    return QStringLiteral("image://%1/preview/%2").arg(QLatin1String(imageProviderName)).arg(imageSerial_);
}

std::optional<QImage> ClipboardModelPreview::thumbnail(const Uuid& id) const {
    const auto found = thumbnails_.find(id);
    if (found == thumbnails_.end()) return std::nullopt;
    return found->second;
}

QString ClipboardModelPreview::thumbnailSource(const QString& id) const {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid || !hasThumbnail(*uuid)) return {};
    return QStringLiteral("image://%1/thumbnail/%2/%3").arg(QLatin1String(imageProviderName), id).arg(thumbnailRevision_);
}

bool ClipboardModelPreview::isCurrent(std::uint64_t generation, const std::optional<Uuid>& focus) const {
    // When a focus is given, the result counts only if that entry is still focused. The text and
    // thumbnail steps pass none.
    return generation == generation_ && (!focus || services_.host.selecting().focusedID() == focus);
}

void ClipboardModelPreview::failed(std::uint64_t generation, std::exception_ptr error) {
    // Errors of superseded loads and cancellations set no status.
    if (generation != generation_ || Store::isCancellation(error)) return;
    services_.host.setStatus(Store::messageOf(error));
}

void ClipboardModelPreview::load() {
    services_.quickLook.followFocus();
    task_.cancel();
    const std::uint64_t generation = ++generation_;
    const ClipboardModelHost& host = services_.host;
    const ClipboardEntry* focused = host.selecting().focusedEntry();
    // The image is cleared at once, so the old picture never shows beside the new focus's text.
    if (!image_.isNull()) setImage(QImage());
    setText(focused ? std::optional<std::string>(focused->text) : std::nullopt);
    // A file entry shown before has its files at once: the pane does not empty its list and make
    // every row again while the store is asked.
    const auto known = focused ? std::ranges::find(fileLists_, focused->id, &std::pair<Uuid, FileList>::first)
                               : fileLists_.end();
    // True only when the focused entry is the whole selection. With several entries selected, the
    // focus's remembered list alone would not match the joined lists loadFocused builds.
    const bool alone = host.selecting().selectedIDs() == std::vector<Uuid>{focused ? focused->id : Uuid()};
    setFileURLs(known != fileLists_.end() && alone && services_.store.isOpen() ? *known->second : std::vector<Url>{});
    if (!services_.store.isOpen()) return;

    std::vector<Uuid> media;
    for (const auto& entry : host.entries())
        if (hasPicture(entry.kind)) media.push_back(entry.id);
    const std::vector<Uuid> selected = host.selecting().selectedIDs();
    const std::optional<Uuid> focus = host.selecting().focusedID();
    const bool focusHasPicture = focused && hasPicture(focused->kind);

    auto afterThumbnails = [this, generation, focus, focusHasPicture, selected] {
        if (focus && focusHasPicture) loadFocused(generation, *focus, selected);
    };
    auto afterText = [this, generation, media, afterThumbnails] { loadThumbnails(generation, media, afterThumbnails); };
    // With one entry or none selected, the entry's own text stands and the chain starts at the
    // thumbnails.
    if (selected.size() <= 1) return afterText();

    const std::string separator = services_.settings.separator();
    task_ = services_.store.run<std::vector<std::string>>(
        [selected, separator](ClipboardHistoryStore& store, std::stop_token) {
            std::vector<std::string> texts;
            for (const auto& id : selected) {
                const auto entry = store.entry(id);
                // Missing entries and images add no text.
                if (!entry || contentOf(entry->kind) == ClipboardKindRow::Content::image) continue;
                std::string text = entry->text;
                if (contentOf(entry->kind) == ClipboardKindRow::Content::files) {
                    std::string joined;
                    // Each newline in a file entry's text becomes the separator. For example, with
                    // ", " the text "a\nb" becomes "a, b".
                    for (char c : text) joined += c == '\n' ? separator : std::string(1, c);
                    text = std::move(joined);
                }
                texts.push_back(std::move(text));
            }
            return texts;
        },
        [this, generation, separator, afterText](Store::Outcome<std::vector<std::string>> texts) {
            if (!isCurrent(generation, std::nullopt)) return;
            if (texts.error) return failed(generation, texts.error);
            // If every selected entry was an image, the text set by load stays.
            if (!texts.value->empty()) {
                std::string joined;
                for (std::size_t i = 0; i < texts.value->size(); ++i)
                    joined += (i ? separator : std::string()) + (*texts.value)[i];
                setText(std::move(joined));
            }
            afterText();
        });
}

void ClipboardModelPreview::loadThumbnails(std::uint64_t generation, std::vector<Uuid> ids, std::function<void()> then) {
    // One after another, never in parallel: the store thread stays free for searches in between.
    while (!ids.empty() && hasThumbnail(ids.front())) ids.erase(ids.begin());
    // Thumbnails already cached are skipped; when none is left, the chain goes on to then.
    if (ids.empty()) return then();
    const Uuid id = ids.front();
    ids.erase(ids.begin());
    task_ = services_.store.run<std::optional<Bytes>>(
        [id](ClipboardHistoryStore& store, std::stop_token) { return store.thumbnail(id); },
        [this, generation, id, ids = std::move(ids), then](Store::Outcome<std::optional<Bytes>> data) mutable {
            if (!isCurrent(generation, std::nullopt)) return;
            if (data.error) return failed(generation, data.error);
            // An absent thumbnail, an empty one, or one that does not decode leaves the row
            // without one, and the chain still goes on.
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

void ClipboardModelPreview::loadFocused(std::uint64_t generation, Uuid focus, std::vector<Uuid> selected) {
    const ClipboardEntry* entry = services_.host.selecting().focusedEntry();
    // If the focus moved since the chain began, nothing is loaded.
    if (!entry || entry->id != focus) return;
    if (contentOf(entry->kind) == ClipboardKindRow::Content::files) {
        using Lists = std::vector<std::pair<Uuid, FileList>>;
        task_ = services_.store.run<Lists>(
            [focus, selected, known = fileLists_](ClipboardHistoryStore& store, std::stop_token) {
                const auto knownList = [&known](const Uuid& id) {
                    const auto found = std::ranges::find(known, id, &std::pair<Uuid, FileList>::first);
                    return found == known.end() ? FileList() : found->second;
                };
                if (!knownList(focus) && std::ranges::find(selected, focus) == selected.end()) (void)store.payload(focus);
                Lists lists;
                for (const auto& id : selected) {
                    FileList files = knownList(id);
                    // Only lists not already remembered are read from the store. An entry without
                    // file URLs gives an empty list.
                    if (!files) files = std::make_shared<const std::vector<Url>>(store.payload(id).fileURLs().value_or(std::vector<Url>{}));
                    lists.emplace_back(id, std::move(files));
                }
                return lists;
            },
            [this, generation, focus](Store::Outcome<Lists> lists) {
                if (!isCurrent(generation, focus)) return;
                if (lists.error) return failed(generation, lists.error);
                std::vector<Url> urls;
                for (auto& [id, files] : *lists.value) {
                    urls.insert(urls.end(), files->begin(), files->end());
                    // Every list read is remembered, which may push out older ones.
                    rememberFiles(id, std::move(files));
                }
                setFileURLs(std::move(urls));
                // A file entry shows its cached thumbnail as the image, or no image at all.
                setImage(thumbnail(focus).value_or(QImage()));
            });
        return;
    }
    // The weak pointer lets the last step, posted back to the main queue, tell whether the store's
    // owner is gone before it touches this object.
    std::weak_ptr<bool> alive = services_.store.alive();
    Executor& executor = services_.executor;
    MainQueue& main = services_.store.main();
    task_ = services_.store.run<ClipboardPayload>(
        [focus](ClipboardHistoryStore& store, std::stop_token) { return store.payload(focus); },
        [this, alive, &executor, &main, generation, focus, entry = *entry](Store::Outcome<ClipboardPayload> payload) {
            if (!isCurrent(generation, focus)) return;
            if (payload.error) return failed(generation, payload.error);
            // A payload without items, or whose first item is empty, leaves the image empty.
            // Otherwise the first item's first data is rendered.
            if (payload.value->items.empty() || payload.value->items.front().empty()) return;
            Bytes data = payload.value->items.front().front().data;
            // Rendered off the main thread: the full image is never decoded here.
            task_ = executor.run(TaskPriority::userInitiated, [this, alive, &main, generation, focus, entry,
                                                                     payload = std::move(*payload.value),
                                                                     data = std::move(data)](std::stop_token stop) {
                // The PNG is shared, so the posted step can copy it cheaply. A failed render gives
                // nullopt and so a null image.
                auto png = std::make_shared<std::optional<Bytes>>(ClipboardImageData::png(data, previewPixelSize));
                main.post([this, alive, stop, generation, focus, entry, payload, png] {
                    // Checked again on the main queue: a stop, a newer load or a focus change
                    // since the render drops the result.
                    if (alive.expired() || stop.stop_requested() || !isCurrent(generation, focus)) return;
                    setImage(*png ? decoded(**png) : QImage());
                    // Written now, so Quick Look opens at once when asked.
                    services_.quickLook.writeImage(entry, payload, [](std::optional<Url>) {});
                });
            });
        });
}

} // namespace kivo
