#include "Kivo/ClipboardView/ClipboardIcons.h"

namespace kivo {

ClipboardIcons::ClipboardIcons(IconProvider& provider) : provider_(provider), files_(fileLimit) {}

std::optional<QIcon> ClipboardIcons::app(const std::string& bundleID) {
    // Copies whose source is unknown carry no identifier; no app can have that one.
    if (bundleID.empty()) return std::nullopt;
    if (auto found = apps_.find(bundleID); found != apps_.end()) return found->second;
    std::optional<QIcon> icon;
    if (const auto path = provider_.applicationPath(bundleID)) {
        QIcon found = provider_.iconForFile(*path);
        if (!found.isNull()) icon = std::move(found);
    }
    apps_.emplace(bundleID, icon);
    return icon;
}

QIcon ClipboardIcons::file(const std::string& path) {
    const QString key = QString::fromStdString(path);
    {
        std::lock_guard lock(filesLock_);
        if (const QIcon* cached = files_.object(key)) return *cached;
    }
    // The empty path has no file; the provider answers it with the icon of plain data.
    QIcon icon = provider_.iconForFile(path);
    std::lock_guard lock(filesLock_);
    files_.insert(key, new QIcon(icon));
    return icon;
}

} // namespace kivo
