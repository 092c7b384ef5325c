#include "Platform/Qt/QtScreens.h"

#include "Platform/Qt/QtGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace kivo {

namespace {

QRectF primaryGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? QRectF(primary->geometry()) : QRectF();
}

} // namespace

std::vector<Screen> QtScreens::screens() const {
    std::vector<Screen> result;
    const QRectF primary = primaryGeometry();
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const std::optional<QString> id = identifier(screen->serialNumber(), screen->name());
        Screen entry{id ? std::optional<std::string>(id->toStdString()) : std::nullopt,
                     toRect(flipped(QRectF(screen->geometry()), primary)),
                     toRect(flipped(QRectF(screen->availableGeometry()), primary))};
        if (screen == primaryScreen)
            result.insert(result.begin(), std::move(entry));
        else
            result.push_back(std::move(entry));
    }
    return result;
}

QRectF QtScreens::flipped(const QRectF& rect) const { return flipped(rect, primaryGeometry()); }

QPointF QtScreens::flipped(QPointF point) const { return flipped(point, primaryGeometry()); }

std::optional<QString> QtScreens::identifier(const QString& serialNumber, const QString& name) {
    if (!serialNumber.isEmpty()) return serialNumber;
    if (!name.isEmpty()) return name;
    return std::nullopt;
}

QRectF QtScreens::flipped(const QRectF& rect, const QRectF& primaryGeometry) {
    const qreal axis = primaryGeometry.y() + primaryGeometry.height();
    return {rect.x(), axis - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QPointF QtScreens::flipped(QPointF point, const QRectF& primaryGeometry) {
    return {point.x(), primaryGeometry.y() + primaryGeometry.height() - point.y()};
}

} // namespace kivo
