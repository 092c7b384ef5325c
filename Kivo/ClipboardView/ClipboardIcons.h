#pragma once
// The icons of the clipboard history's rows and detail pane, remembered so that redrawing the
// list does not ask the desktop again: every app's icon (or the fact that it has none) for the
// life of the history, and the icons of the 128 files asked for last.
#include "Platform/Qt/IconProvider.h"

#include <QCache>
#include <QIcon>
#include <QString>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace kivo {

class ClipboardIcons {
public:
    static constexpr qsizetype fileLimit = 128;

    // The provider must outlive the caches.
    explicit ClipboardIcons(IconProvider& provider);
    ClipboardIcons(const ClipboardIcons&) = delete;
    ClipboardIcons& operator=(const ClipboardIcons&) = delete;

    // The icon of the installed app with that identifier; none when no such app is installed, which
    // is remembered too. Main thread only.
    std::optional<QIcon> app(const std::string& bundleID);
    // The icon of the file at the path, or of generic data for the empty path. Any thread.
    QIcon file(const std::string& path);

private:
    IconProvider& provider_;
    std::unordered_map<std::string, std::optional<QIcon>> apps_;
    std::mutex filesLock_;
    QCache<QString, QIcon> files_;
};

} // namespace kivo
