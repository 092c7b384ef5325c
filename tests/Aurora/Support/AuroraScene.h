#pragma once
// One item of the Aurora module in a window of its own, grabbed into an image with alpha, and
// what the Aurora pixel tests read from such an image. Whichever renderer the test program chose
// before its application started draws it.
#include "Aurora/AuroraTypes.h"
#include "tests/Support/Patience.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>

namespace kivo::test {

constexpr int width = 320;
constexpr int height = 200;

// The item, created with its effect, shown on a black window of the size above.
class Scene {
public:
    Scene(const QByteArray& qml, QObject* effect) {
        registerAuroraTypes();
        QQmlComponent component(&engine_);
        component.setData("import QtQuick\nimport Aurora\n" + qml, QUrl(QStringLiteral("qrc:/pixel-test.qml")));
        if (!component.isReady()) {
            error_ = component.errorString();
            return;
        }
        item_.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("effect"), QVariant::fromValue(effect)}})));
        if (!item_) {
            error_ = component.errorString();
            return;
        }
        window_.resize(width, height);
        window_.setColor(Qt::black);
        item_->setParentItem(window_.contentItem());
        window_.show();
        exposed_ = QTest::qWaitForWindowExposed(&window_, patienceMilliseconds);
    }

    bool ready() const { return item_ && exposed_; }
    QString error() const { return error_; }
    QQuickItem& item() { return *item_; }

    // Every pixel as drawn, premultiplied as the shader wrote it.
    QImage grab() {
        QSharedPointer<QQuickItemGrabResult> result = item_->grabToImage();
        if (!result) return {};
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(patienceMilliseconds)) return {};
        return result->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private:
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> item_;
    QString error_;
    bool exposed_ = false;
};

inline int maxAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
}

// The first pixel whose colour exceeds its alpha, as "x,y"; empty when there is none.
inline std::string firstUnpremultiplied(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (qRed(pixel) > alpha || qGreen(pixel) > alpha || qBlue(pixel) > alpha)
                return std::to_string(x) + "," + std::to_string(y);
        }
    return {};
}

} // namespace kivo::test
