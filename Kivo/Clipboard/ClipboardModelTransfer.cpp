// Entries leaving the history without the clipboard: dragged into another program as text, as a
// PNG or as a file, the data read from the store only when the drop asks for it; and selected
// images saved as PNG files where the user says.
#include "Kivo/Clipboard/ClipboardModel.h"

#include "Kivo/Clipboard/ClipboardDragData.h"
#include "Kivo/Clipboard/ClipboardImageData.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"
#include "KivoClipboard/ClipboardError.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <future>

namespace kivo {
namespace {

constexpr std::string_view slowDropMessage = "This item took too long to load. Try dragging it again.";

[[noreturn]] void fail(ClipboardError::Case error) { throw ClipboardError(error); }

Bytes draggedPNG(ClipboardHistoryStore& store, const Uuid& id) {
    const ClipboardPayload payload = store.payload(id);
    if (payload.items.size() != 1) fail(ClipboardError::Case::multipleItemsDrag);
    if (payload.items.front().empty()) fail(ClipboardError::Case::invalidContent);
    auto png = ClipboardImageData::png(payload.items.front().front().data, std::nullopt);
    if (!png) fail(ClipboardError::Case::invalidContent);
    return std::move(*png);
}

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

QByteArray bytes(const Bytes& data) { return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())); }

} // namespace

template <typename T>
std::optional<T> ClipboardModel::loadForDrop(std::function<T(ClipboardHistoryStore&)> work) {
    if (!store_) return std::nullopt;
    auto promise = std::make_shared<std::promise<Outcome<T>>>();
    std::future<Outcome<T>> future = promise->get_future();
    services_.storeThread.run(TaskPriority::userInitiated, [store = store_, work = std::move(work), promise](std::stop_token) {
        Outcome<T> outcome;
        try {
            outcome.value.emplace(work(*store));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        promise->set_value(std::move(outcome));
    });
    // The drop waits on the main thread, so never for long; a busy store means no data this time.
    if (future.wait_for(services_.dragReadTimeout) != std::future_status::ready) {
        setStatus(std::string(slowDropMessage));
        return std::nullopt;
    }
    Outcome<T> outcome = future.get();
    if (outcome.error) {
        setStatus(messageOf(outcome.error));
        return std::nullopt;
    }
    return std::move(outcome.value);
}

std::unique_ptr<QMimeData> ClipboardModel::dragData(const Uuid& id) {
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
    if (entry == entries_.end() || !store_) return nullptr;
    // Several entries leave together only through Copy or Paste.
    if (selection_.size() > 1 && std::find(selection_.begin(), selection_.end(), id) != selection_.end()) {
        setStatus(std::string(ClipboardError::errorDescription(ClipboardError::Case::multipleItemsDrag)));
        return nullptr;
    }
    std::weak_ptr<bool> alive = alive_;
    switch (entry->kind) {
    case ClipboardKind::text:
    case ClipboardKind::link: {
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdString(entry->text));
        return data;
    }
    case ClipboardKind::image: {
        // One PNG for both formats: file managers take a file, other programs the image itself.
        auto png = std::make_shared<std::optional<std::optional<Bytes>>>();
        return std::make_unique<ClipboardDragData>(
            QStringList{QStringLiteral("image/png"), QStringLiteral("text/uri-list")},
            [this, alive, id, png](const QString& format) -> std::optional<QByteArray> {
                if (alive.expired()) return std::nullopt;
                if (!*png) *png = loadForDrop<Bytes>([id](ClipboardHistoryStore& store) { return draggedPNG(store, id); });
                if (!**png) return std::nullopt;
                if (format == QLatin1String("image/png")) return bytes(***png);
                try {
                    if (!dragDirectory_)
                        dragDirectory_ = services_.temporaryRoot() / ("Kivo-Drag-" + Uuid::random().string());
                    const auto file = ClipboardQuickLook::writeFile(
                        *dragDirectory_,
                        ClipboardExport::safeFileName(ClipboardExport::draggedImageName, "Clipboard image") + ".png",
                        std::string_view(reinterpret_cast<const char*>((**png)->data()), (**png)->size()));
                    return QByteArray::fromStdString(Url::fileURL(file.string()).string()) + "\r\n";
                } catch (const std::exception& failure) {
                    setStatus(std::string(failure.what()));
                    return std::nullopt;
                }
            });
    }
    case ClipboardKind::file:
        return std::make_unique<ClipboardDragData>(QStringList{QStringLiteral("text/uri-list")},
                                                   [this, alive, id](const QString&) -> std::optional<QByteArray> {
            if (alive.expired()) return std::nullopt;
            auto url = loadForDrop<Url>([id, exists = services_.fileExists](ClipboardHistoryStore& store) {
                return draggedFile(store, id, exists);
            });
            return url ? std::optional<QByteArray>(QByteArray::fromStdString(url->string()) + "\r\n") : std::nullopt;
        });
    }
    return nullptr;
}

void ClipboardModel::startDrag(const QString& id) {
    const auto uuid = Uuid::parse(id.toStdString());
    if (!uuid) return;
    std::unique_ptr<QMimeData> data = dragData(*uuid);
    if (!data) return;
    if (services_.performDrag) return services_.performDrag(std::move(data));
    // Held open while the pointer is away: the panel neither hides nor takes keys meanwhile.
    onPresentationProtection(true);
    auto* drag = new QDrag(this);
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
    onPresentationProtection(false);
}

void ClipboardModel::exportSelection() {
    const std::vector<Uuid> ids = selectedIDs();
    perform([this, ids](const Store&, Done done) {
        onStore<std::vector<Bytes>>(
            [ids](ClipboardHistoryStore& store, std::stop_token) {
                std::vector<Bytes> images;
                for (const auto& id : ids) {
                    const auto entry = store.entry(id);
                    if (!entry || entry->kind != ClipboardKind::image) fail(ClipboardError::Case::invalidContent);
                    for (const auto& item : store.payload(id).items) {
                        if (item.empty()) fail(ClipboardError::Case::invalidContent);
                        images.push_back(item.front().data);
                    }
                }
                return images;
            },
            [this, done](Outcome<std::vector<Bytes>> read) {
                if (read.error) return done(read.error);
                std::weak_ptr<bool> alive = alive_;
                MainQueue& main = services_.main;
                services_.executor.run(TaskPriority::userInitiated, [this, alive, &main, done,
                                                                     images = std::move(*read.value)](std::stop_token) {
                    auto pngs = std::make_shared<Outcome<std::vector<Bytes>>>();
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
                        if (alive.expired()) return;
                        if (pngs->error) return done(pngs->error);
                        const bool single = pngs->value->size() == 1;
                        onPresentationProtection(true);
                        services_.chooseExportLocation(
                            single ? ClipboardExport::Target::file : ClipboardExport::Target::folder,
                            [this, alive, done, pngs, single](std::optional<std::filesystem::path> where) {
                                if (alive.expired()) return;
                                if (!where) {
                                    onPresentationProtection(false);
                                    return done(nullptr);
                                }
                                MainQueue& main = services_.main;
                                services_.executor.run(TaskPriority::utility, [this, alive, &main, done, pngs, single,
                                                                               where = *where](std::stop_token) {
                                    std::exception_ptr error;
                                    try {
                                        if (single) ClipboardExport::write(where, pngs->value->front());
                                        else ClipboardExport::writeAll(where, *pngs->value);
                                    } catch (...) {
                                        error = std::current_exception();
                                    }
                                    main.post([this, alive, done, error] {
                                        if (alive.expired()) return;
                                        if (!error) setStatus(std::string(ClipboardExport::savedStatus));
                                        onPresentationProtection(false);
                                        done(error);
                                    });
                                });
                            });
                    });
                });
            });
    });
}

} // namespace kivo
