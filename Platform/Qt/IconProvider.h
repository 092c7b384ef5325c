#pragma once
// Where the icon cache gets its images: the desktop's icons for files, folders and apps, the
// apps installed for an identifier or a URL scheme, and the few stock icons. Every call may
// read the disk; the cache makes sure each distinct question is asked once.
#include "Platform/Url.h"

#include <QIcon>
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class IconProvider {
public:
    virtual ~IconProvider() = default;

    // What the file manager shows for the file, folder or application at the path.
    virtual QIcon iconForFile(const std::string& path) = 0;
    // The installed application with that identifier, as a path for iconForFile.
    virtual std::optional<std::string> applicationPath(const std::string& bundleID) = 0;
    // The application that opens the URL (the web browser for "https:").
    virtual std::optional<std::string> applicationPathOpening(const Url& url) = 0;
    // The desktop's file manager (the app that opens folders), as a path for iconForFile.
    virtual std::optional<std::string> fileManagerPath() { return std::nullopt; }
    // The file manager's icon; none without a file manager or an icon for it.
    std::optional<QIcon> fileManagerIcon() {
        const std::optional<std::string> path = fileManagerPath();
        if (!path) return std::nullopt;
        QIcon icon = iconForFile(*path);
        if (icon.isNull()) return std::nullopt;
        return icon;
    }
    virtual QIcon settingsIcon() = 0;
    // Kivo's own icon, which stands in wherever a row has no icon of its own.
    virtual QIcon appIcon() = 0;
    // A named symbol image ("list.clipboard"); nothing when the desktop has none for it.
    virtual std::optional<QIcon> symbol(std::string_view name) = 0;
};

} // namespace kivo
