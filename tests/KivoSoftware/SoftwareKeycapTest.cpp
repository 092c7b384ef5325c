#include "Kivo/Design/Keycap.h"
#include "Kivo/Launcher/QmlTypes.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// The rows a cap's label inks, found in a picture of the cap over black: the cap's own fill and
// rim stay dark, the label is light.
struct Ink {
    int top = -1, bottom = -1;  // rows below the cap's top, inclusive
    double height() const { return bottom - top + 1; }
    double middle() const { return (top + bottom + 1) / 2.0; }
};

Ink inkOf(const QImage& image, const QRect& cap) {
    Ink ink;
    // Inside the 1-pixel rim, whose corners are lighter where they blend.
    for (int y = cap.top() + 2; y <= cap.bottom() - 2; ++y) {
        for (int x = cap.left() + 2; x <= cap.right() - 2; ++x) {
            if (image.pixelColor(x, y).lightness() < 90) continue;
            if (ink.top < 0) ink.top = y - cap.top();
            ink.bottom = y - cap.top();
        }
    }
    return ink;
}

} // namespace

// The footer's caps hold "esc" in small raised letters and every other word, a modifier's name
// too, at the full size; the letters' ink, not their line box, is centred in the cap.
TEST(SoftwareKeycap, TheLabelIsSizedAndCentredInItsCap) {
    registerQmlTypes();
    QQuickView view;
    view.setColor(Qt::black);
    QQmlComponent component(view.engine());
    component.setData(R"(import QtQuick
import Kivo
Row {
    padding: 6
    spacing: 8
    KeycapView { objectName: "Shift"; key: "Shift" }
    KeycapView { objectName: "Ctrl"; key: "Ctrl" }
    KeycapView { objectName: "Alt"; key: "Alt" }
    KeycapView { objectName: "esc"; key: "esc" }
    KeycapView { objectName: "V"; key: "V" }
})",
                      QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/KeycapPixels.qml")));
    std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(row, nullptr) << component.errorString().toStdString();
    row->setParentItem(view.contentItem());
    view.resize(static_cast<int>(row->implicitWidth()), static_cast<int>(row->implicitHeight()));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), view.width()) << "drawn at one pixel per point";

    struct Case {
        const char* key;
        double leastHeight;  // of the ink, in pixels
    };
    // Full-size words show their capitals about 9 pixels high; "esc" its small letters about 5.
    const Case cases[] = {{"Shift", 9}, {"Ctrl", 9}, {"Alt", 9}, {"esc", 4}, {"V", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QQuickItem* cap = row->findChild<QQuickItem*>(QString::fromUtf8(c.key));
        ASSERT_NE(cap, nullptr);
        const QRect bounds = cap->mapRectToScene(QRectF(0, 0, cap->width(), cap->height())).toAlignedRect();
        ASSERT_EQ(bounds.height(), Keycap::height);
        const Ink ink = inkOf(image, bounds);
        ASSERT_GE(ink.top, 0) << "the label is drawn";
        EXPECT_GE(ink.height(), c.leastHeight);
        const Keycap keycap(QString::fromUtf8(c.key), Qt::white);
        // Centred, then raised where the cap says; antialiasing blurs the edges by a pixel.
        EXPECT_NEAR(ink.middle(), Keycap::height / 2 + keycap.verticalOffset(), 0.75)
            << "ink rows " << ink.top << " to " << ink.bottom;
    }
}
