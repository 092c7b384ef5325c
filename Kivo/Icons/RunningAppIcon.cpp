#include "Kivo/Icons/RunningAppIcon.h"

namespace kivo {

std::optional<QIcon> RunningAppIcon::of(IconProvider& provider, const RunningApplication& app) {
    // A running program's id is its file name ("mousepad"), which the entry names in Exec even
    // where the entry's own name is another ("org.xfce.mousepad").
    for (const std::string* name : {&app.bundleIdentifier, &app.localizedName}) {
        if (name->empty()) continue;
        if (const auto entry = provider.applicationPath(*name)) {
            QIcon icon = provider.iconForFile(*entry);
            if (!icon.isNull()) return icon;
        }
    }
    if (!app.bundleURL) return std::nullopt;
    QIcon icon = provider.iconForFile(app.bundleURL->path());
    if (icon.isNull()) return std::nullopt;
    return icon;
}

} // namespace kivo
