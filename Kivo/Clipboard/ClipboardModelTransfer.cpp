/*
 * Builds drag data for one listed entry and saves selected images as PNG files. Text goes on the
 * drag at once. Images and files go into ClipboardDragData with a callback that reads the store
 * only when a drop asks, through loadForDrop's bounded wait on the main thread. Export reads the
 * raw image bytes on the store thread, converts them on the executor, asks for a location, writes
 * on the executor and reports to the host's done. Each step is posted back to the main queue and
 * stops once the store object is gone.
 */
#include "Kivo/Clipboard/ClipboardModelTransfer.h"

#include "Kivo/Clipboard/ClipboardDragData.h"
#include "Kivo/Clipboard/ClipboardImageData.h"
#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "KivoClipboard/ClipboardError.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace kivo {
namespace {

using Store = ClipboardModelStore;

constexpr std::string_view slowDropMessage = "This item took too long to load. Try dragging it again.";

// Throwing lets the readers on the store thread report failures through the outcome's error.
[[noreturn]] void fail(ClipboardError::Case error) { throw ClipboardError(error); }

// Only a payload of exactly one item becomes a PNG, made from that item's first representation.
// Any other item count, or an empty item, fails before the conversion.
Bytes draggedPNG(ClipboardHistoryStore& store, const Uuid& id) {
    const ClipboardPayload payload = store.payload(id);
    if (payload.items.size() != 1) fail(ClipboardError::Case::multipleItemsDrag);
    if (payload.items.front().empty()) fail(ClipboardError::Case::invalidContent);
    auto png = ClipboardImageData::png(payload.items.front().front().data, std::nullopt);
    if (!png) fail(ClipboardError::Case::invalidContent);
    return std::move(*png);
}

// Every file URL must still exist before the item count and emptiness are checked, and a missing
// exists check counts every file as absent. The first URL is the one dragged.
Url draggedFile(ClipboardHistoryStore& store, const Uuid& id, const std::function<bool(const std::string&)>& exists) {
    const ClipboardPayload payload = store.payload(id);
    const auto files = payload.fileURLs();
    if (files)
        for (const auto& url : *files)
            if (!exists || !exists(url.path())) fail(ClipboardError::Case::unavailableFile);
    if (payload.items.size() != 1) fail(ClipboardError::Case::multipleItemsDrag);
    if (!files || files->empty()) fail(ClipboardError::Case::invalidContent);
    return files->front();
}

// Copies the bytes into a QByteArray of the same size.
QByteArray bytes(const Bytes& data) { return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())); }

} // namespace

template <typename T>
std::optional<T> ClipboardModelTransfer::loadForDrop(std::function<T(ClipboardHistoryStore&)> work) {
    // A closed store gives nothing and leaves the status alone.
    if (!services_.store.isOpen()) return std::nullopt;
    // The drop waits on the main thread, so never for long; a busy store means no data this time.
    auto outcome = services_.store.wait<T>(std::move(work), services_.dragReadTimeout);
    // On a timeout the read may still finish later on the store thread, but its promise is then
    // filled with no one waiting.
    if (!outcome) {
        services_.host.setStatus(std::string(slowDropMessage));
        return std::nullopt;
    }
    // The store's error text becomes the status.
    if (outcome->error) {
        services_.host.setStatus(Store::messageOf(outcome->error));
        return std::nullopt;
    }
    return std::move(outcome->value);
}

std::unique_ptr<QMimeData> ClipboardModelTransfer::dragData(const Uuid& id) {
    const auto& entries = services_.host.entries();
    const auto& selection = services_.host.selecting().ids();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    // An unlisted entry or a closed store gives no drag data.
    if (entry == entries.end() || !services_.store.isOpen()) return nullptr;
    // Several entries leave together only through Copy or Paste.
    if (selection.size() > 1 && std::find(selection.begin(), selection.end(), id) != selection.end()) {
        services_.host.setStatus(std::string(ClipboardError::errorDescription(ClipboardError::Case::multipleItemsDrag)));
        return nullptr;
    }
    // Each drop callback checks this first, because a drop may ask for data after the store object
    // is destroyed.
    std::weak_ptr<bool> alive = services_.store.alive();
    switch (clipboardKindRow(entry->kind).content) {
    case ClipboardKindRow::Content::text: {
        auto data = std::make_unique<QMimeData>();
        // Text comes from the listed entry with no store read.
        data->setText(QString::fromStdString(entry->text));
        return data;
    }
    case ClipboardKindRow::Content::image: {
        // One PNG for both formats: file managers take a file, other programs the image itself.
        auto png = std::make_shared<std::optional<std::optional<Bytes>>>();
        return std::make_unique<ClipboardDragData>(
            QStringList{QStringLiteral("image/png"), QStringLiteral("text/uri-list")},
            [this, alive, id, png](const QString& format) -> std::optional<QByteArray> {
                if (alive.expired()) return std::nullopt;
                if (!*png) *png = loadForDrop<Bytes>([id](ClipboardHistoryStore& store) { return draggedPNG(store, id); });
                if (!**png) return std::nullopt;
                // The image format gets the bytes directly; the other format gets a file URI to a
                // written copy.
                if (format == QLatin1String("image/png")) return bytes(***png);
                try {
                    // The directory is named once and kept until removeDragFiles, so every image
                    // drag until then writes into it.
                    if (!dragDirectory_)
                        dragDirectory_ = services_.temporaryRoot() / ("Kivo-Drag-" + Uuid::random().string());
                    const auto file = ClipboardQuickLook::writeFile(
                        *dragDirectory_,
                        ClipboardExport::safeFileName(ClipboardExport::draggedImageName, "Clipboard image") + ".png",
                        std::string_view(reinterpret_cast<const char*>((**png)->data()), (**png)->size()));
                    // Each line of a text/uri-list ends with CRLF.
                    return QByteArray::fromStdString(Url::fileURL(file.string()).string()) + "\r\n";
                } catch (const std::exception& failure) {
                    services_.host.setStatus(std::string(failure.what()));
                    return std::nullopt;
                }
            });
    }
    // Nothing is cached here: every request reads the payload and checks the files again.
    case ClipboardKindRow::Content::files:
        return std::make_unique<ClipboardDragData>(QStringList{QStringLiteral("text/uri-list")},
                                                   [this, alive, id](const QString&) -> std::optional<QByteArray> {
            if (alive.expired()) return std::nullopt;
            auto url = loadForDrop<Url>([id, exists = services_.fileExists](ClipboardHistoryStore& store) {
                return draggedFile(store, id, exists);
            });
            return url ? std::optional<QByteArray>(QByteArray::fromStdString(url->string()) + "\r\n") : std::nullopt;
        });
    }
    // Reached for any content the switch does not handle.
    return nullptr;
}

void ClipboardModelTransfer::startDrag(const QString& id) {
    // A string that is not a valid ID is ignored.
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid) return;
    std::unique_ptr<QMimeData> data = dragData(*uuid);
    if (!data) return;
    // An injected performDrag takes over the whole drag, without calling onProtect.
    if (services_.performDrag) return services_.performDrag(std::move(data));
    // Held open while the pointer is away: the panel neither hides nor takes keys meanwhile.
    onProtect(true);
    // exec blocks in its own event loop until the drop ends. The drag is parented to dragSource
    // and freed later by the event loop.
    auto* drag = new QDrag(&services_.dragSource);
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
    onProtect(false);
}

void ClipboardModelTransfer::removeDragFiles() {
    // Forgetting the path as well means the next image drag makes a new directory.
    if (dragDirectory_) ClipboardQuickLook::removeDirectory(*dragDirectory_);
    dragDirectory_.reset();
}

void ClipboardModelTransfer::exportSelection() {
    // The IDs are taken now, before any work is queued.
    const std::vector<Uuid> ids = services_.host.selecting().selectedIDs();
    services_.host.perform([this, ids](ClipboardModelHost::Done done) {
        services_.store.run<std::vector<Bytes>>(
            [ids](ClipboardHistoryStore& store, std::stop_token) {
                std::vector<Bytes> images;
                for (const auto& id : ids) {
                    const auto entry = store.entry(id);
                    // A vanished entry or any entry that is not an image fails the whole export.
                    // Each item of an image entry adds its first representation, so one entry may
                    // give several images.
                    if (!entry || clipboardKindRow(entry->kind).content != ClipboardKindRow::Content::image) fail(ClipboardError::Case::invalidContent);
                    for (const auto& item : store.payload(id).items) {
                        if (item.empty()) fail(ClipboardError::Case::invalidContent);
                        images.push_back(item.front().data);
                    }
                }
                return images;
            },
            [this, done](Store::Outcome<std::vector<Bytes>> read) {
                // A read failure goes straight to done, before any dialog.
                if (read.error) return done(read.error);
                std::weak_ptr<bool> alive = services_.store.alive();
                MainQueue& main = services_.store.main();
                // The conversion runs on the executor, off the main thread, and its result is
                // posted back.
                services_.executor.run(TaskPriority::userInitiated, [this, alive, &main, done,
                                                                     images = std::move(*read.value)](std::stop_token) {
                    auto pngs = std::make_shared<Store::Outcome<std::vector<Bytes>>>();
                    try {
                        std::vector<Bytes> converted;
                        for (const auto& image : images) {
                            auto png = ClipboardImageData::png(image, std::nullopt);
                            if (!png) fail(ClipboardError::Case::invalidContent);
                            converted.push_back(std::move(*png));
                        }
                        // Nothing to save is a failure, told before any dialog, never "saved".
                        if (converted.empty()) fail(ClipboardError::Case::invalidContent);
                        pngs->value = std::move(converted);
                    } catch (...) {
                        pngs->error = std::current_exception();
                    }
                    main.post([this, alive, done, pngs] {
                        // Once the store object is gone, done is never called.
                        if (alive.expired()) return;
                        if (pngs->error) return done(pngs->error);
                        savePNGs(pngs, done);
                    });
                });
            });
    });
}

void ClipboardModelTransfer::savePNGs(std::shared_ptr<Store::Outcome<std::vector<Bytes>>> pngs, ClipboardModelHost::Done done) {
    // The count of PNGs, not of entries, decides. One PNG asks for a file, while two, even from a
    // single entry, ask for a folder.
    const bool single = pngs->value->size() == 1;
    std::weak_ptr<bool> alive = services_.store.alive();
    // The panel stays protected through the dialog and the write. It is released on cancel or
    // after the write, just before done, whenever the store object still exists.
    onProtect(true);
    services_.chooseExportLocation(
        single ? ClipboardExport::Target::file : ClipboardExport::Target::folder,
        [this, alive, done, pngs, single](std::optional<std::filesystem::path> where) {
            if (alive.expired()) return;
            if (!where) {
                onProtect(false);
                // A cancelled dialog reaches done with no error and sets no status.
                return done(nullptr);
            }
            MainQueue& main = services_.store.main();
            services_.executor.run(TaskPriority::utility, [this, alive, &main, done, pngs, single,
                                                           where = *where](std::stop_token) {
                std::exception_ptr error;
                try {
                    // The write runs on the executor. Only success sets the saved status; a
                    // failure reaches done as its error.
                    if (single) ClipboardExport::write(where, pngs->value->front());
                    else ClipboardExport::writeAll(where, *pngs->value);
                } catch (...) {
                    error = std::current_exception();
                }
                main.post([this, alive, done, error] {
                    if (alive.expired()) return;
                    if (!error) services_.host.setStatus(std::string(ClipboardExport::savedStatus));
                    onProtect(false);
                    done(error);
                });
            });
        });
}

} // namespace kivo
