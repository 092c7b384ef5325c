#pragma once
// Serves the icons of the launcher's rows to QML as "image://kivoicon/row/<encoded row id>", and
// the icon of the app whose menus the Menus scope lists as "image://kivoicon/menu-app". Icons
// come from the icon cache, which lives on the main thread; a request from a loader thread is
// answered there.
#include "Kivo/Icons/IconCache.h"

#include <QQuickImageProvider>
#include <functional>
#include <optional>
#include <string>

namespace kivo {

class IconImageProvider final : public QQuickImageProvider {
public:
    // Finds the command of a shown row by its id.
    using CommandLookup = std::function<std::optional<Command>(const std::string& rowID)>;

    static constexpr const char* menuAppID = "menu-app";
    // Points, when the image asks for no size of its own.
    static constexpr int defaultSize = 30;

    // The cache must outlive the provider, which the QML engine owns.
    IconImageProvider(IconCache& icons, CommandLookup lookup);

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    QImage render(const QString& id, const QSize& requestedSize);

    IconCache& icons_;
    CommandLookup lookup_;
};

} // namespace kivo
