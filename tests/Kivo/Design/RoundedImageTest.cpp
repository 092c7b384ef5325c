/*
 * Tests RoundedImage, a QML item that loads an image from a URL and paints it, placed by its fill
 * mode, with rounded corners. The fixture registers the QML types and an in-memory image provider
 * on its own engine; make builds an item from a line of QML properties, and painted calls its
 * paint directly on a transparent canvas of the item's size. The tests cover the placement
 * arithmetic, which pixels the rounding keeps or clears, the status and implicit size each kind of
 * source yields, and what a later source replaces.
 */
#include "Kivo/Design/RoundedImage.h"
#include "Kivo/Launcher/QmlTypes.h"

#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace kivo;

namespace {

using Fill = RoundedImage::FillMode;

// Serves "image://solid/<width>x<height>" as one opaque colour, at the asked size when there is one.
class SolidImages final : public QQuickImageProvider {
public:
    SolidImages() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // The id is split at 'x' into width and height, so "30x12" gives 30×12; a valid requested size
    // replaces that outright, without keeping the ratio, and the final size is written back
    // through the out-parameter.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override {
        const QStringList parts = id.split(QLatin1Char('x'));
        QSize own(parts.value(0).toInt(), parts.value(1).toInt());
        if (requestedSize.isValid()) own = requestedSize;
        QImage image(own, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(200, 30, 40));
        if (size) *size = image.size();
        return image;
    }
};

class RoundedImageTest : public ::testing::Test {
protected:
    RoundedImageTest() {
        // Registration comes before any component is built so that "import Kivo" resolves; the
        // engine takes ownership of the provider.
        registerQmlTypes();
        engine.addImageProvider(QStringLiteral("solid"), new SolidImages);
    }

    // The created item has no parent, so the unique_ptr owns it; a failed create yields null and
    // puts the component's errors in the failure message.
    std::unique_ptr<RoundedImage> make(const QString& properties) {
        QQmlComponent component(&engine);
        component.setData(("import Kivo\nRoundedImage { " + properties + " }").toUtf8(), QUrl());
        std::unique_ptr<RoundedImage> item(qobject_cast<RoundedImage*>(component.create()));
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        return item;
    }

    static QImage painted(RoundedImage& item) {
        // The canvas takes the item's width and height truncated to whole pixels.
        QImage canvas(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        item.paint(&painter);
        return canvas;
    }

    QQmlEngine engine;
};

} // namespace

TEST_F(RoundedImageTest, PlacesTheImageWholeOrCoveringTheItemAndCentred) {
    struct Case {
        const char* name;
        QSizeF image;
        QRectF bounds;
        Fill mode;
        QRectF expected;
    };
    // Fitting scales by the smaller ratio and cropping by the larger: 40×20 into 20×20 fits at 0.5
    // to 20×10 at y = 5 and crops at 1 to 40×20 at x = −10; 10×40 crops at 2 to 20×80 at y = −30,
    // and an empty image gives an empty rect.
    const std::vector<Case> cases = {
        {"wide, fitted", {40, 20}, {0, 0, 20, 20}, Fill::PreserveAspectFit, {0, 5, 20, 10}},
        {"tall, fitted", {10, 40}, {0, 0, 20, 20}, Fill::PreserveAspectFit, {7.5, 0, 5, 20}},
        {"small, fitted grows to the item", {5, 5}, {0, 0, 20, 20}, Fill::PreserveAspectFit, {0, 0, 20, 20}},
        {"wide, cropped", {40, 20}, {0, 0, 20, 20}, Fill::PreserveAspectCrop, {-10, 0, 40, 20}},
        {"tall, cropped", {10, 40}, {0, 0, 20, 20}, Fill::PreserveAspectCrop, {0, -30, 20, 80}},
        {"offset bounds", {40, 20}, {10, 10, 20, 20}, Fill::PreserveAspectFit, {10, 15, 20, 10}},
        {"no image", {0, 0}, {0, 0, 20, 20}, Fill::PreserveAspectCrop, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundedImage::placed(c.image, c.bounds, c.mode), c.expected);
    }
}

TEST_F(RoundedImageTest, RoundsOnlyTheCornersOfWhereTheImageLands) {
    struct Case {
        const char* name;
        QString properties;
        std::vector<QPoint> drawn;
        std::vector<QPoint> clear;
    };
    // In the fitted case the 80×40 image halves to a 40×20 band from y = 10 to 30, so the band's
    // own corners are cut and the rows above and below stay empty; a radius of 50 on a 40×20 item
    // still draws, as a capsule.
    const std::vector<Case> cases = {
        {"cropped: the item's corners",
         "source: 'image://solid/80x40'; width: 40; height: 40; radius: 8; fillMode: RoundedImage.PreserveAspectCrop",
         {{20, 20}, {0, 20}, {39, 20}, {20, 0}, {20, 39}, {8, 1}, {1, 8}},
         {{0, 0}, {39, 0}, {0, 39}, {39, 39}}},
        {"fitted: the band's corners, and nothing above or below it",
         "source: 'image://solid/80x40'; width: 40; height: 40; radius: 6",
         {{20, 20}, {0, 20}, {39, 20}, {20, 10}, {20, 29}},
         {{20, 5}, {20, 34}, {0, 10}, {39, 10}, {0, 29}, {39, 29}}},
        {"a radius past half the side: a capsule, still drawn",
         "source: 'image://solid/40x20'; width: 40; height: 20; radius: 50",
         {{20, 10}, {10, 0}, {30, 19}, {0, 10}},
         {{0, 0}, {39, 19}}},
        {"no radius: square corners",
         "source: 'image://solid/40x40'; width: 40; height: 40",
         {{0, 0}, {39, 0}, {0, 39}, {39, 39}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RoundedImage> item = make(c.properties);
        ASSERT_NE(item, nullptr);
        const QImage canvas = painted(*item);
        // The provider paints red 200 at full alpha, so drawn points need alpha above 200 and red
        // above 150, while clear points may keep up to 60 of alpha from antialiased edges.
        for (const QPoint& point : c.drawn) {
            SCOPED_TRACE(testing::Message() << "drawn at " << point.x() << "," << point.y());
            EXPECT_GT(qAlpha(canvas.pixel(point)), 200);
            EXPECT_GT(qRed(canvas.pixel(point)), 150);
        }
        for (const QPoint& point : c.clear) {
            SCOPED_TRACE(testing::Message() << "clear at " << point.x() << "," << point.y());
            EXPECT_LT(qAlpha(canvas.pixel(point)), 60);
        }
    }
}

TEST_F(RoundedImageTest, ReadsItsSourceAndReportsWhatCameOfIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = QDir(folder.path()).filePath(QStringLiteral("picture.png"));
    QImage picture(60, 30, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    const QString fileUrl = QUrl::fromLocalFile(file).toString();

    struct Case {
        const char* name;
        QString properties;
        RoundedImage::Status status;
        QSizeF implicitSize;
    };
    // Beside the provider, a real 60×30 file is decoded; asked for 10×10, the file scales by 1/3
    // to cover it, giving 20×10, whereas the provider returns exactly the size asked.
    const std::vector<Case> cases = {
        {"a provider's image at its own size", "source: 'image://solid/30x12'", RoundedImage::Status::Ready, {30, 12}},
        {"a provider's image at the asked size", "source: 'image://solid/30x12'; sourceSize: Qt.size(10, 10)",
         RoundedImage::Status::Ready, {10, 10}},
        {"a file", "source: '" + fileUrl + "'", RoundedImage::Status::Ready, {60, 30}},
        {"a file, covering the asked size", "source: '" + fileUrl + "'; sourceSize: Qt.size(10, 10)",
         RoundedImage::Status::Ready, {20, 10}},
        {"a provider the engine lacks", "source: 'image://nobody/30x12'", RoundedImage::Status::Error, {0, 0}},
        {"a missing file", "source: '" + QUrl::fromLocalFile(file + ".gone").toString() + "'",
         RoundedImage::Status::Error, {0, 0}},
        {"no source", "", RoundedImage::Status::Null, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RoundedImage> item = make(c.properties);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->status(), c.status);
        EXPECT_EQ(QSizeF(item->implicitWidth(), item->implicitHeight()), c.implicitSize);
    }
}

TEST_F(RoundedImageTest, ANewSourceReplacesTheImage) {
    std::unique_ptr<RoundedImage> item = make("source: 'image://solid/30x12'; width: 30; height: 30");
    ASSERT_NE(item, nullptr);
    item->setSource(QUrl(QStringLiteral("image://solid/8x16")));
    EXPECT_EQ(QSizeF(item->implicitWidth(), item->implicitHeight()), QSizeF(8, 16));
    // The new 8×16 image fitted in 30×30 scales by 30/16 to 15×30 at x = 7.5, so x = 3 is clear
    // and the column at x = 15 is drawn.
    const QImage canvas = painted(*item);
    EXPECT_LT(qAlpha(canvas.pixel(3, 15)), 60) << "fitted as the tall image, not the wide one";
    EXPECT_GT(qAlpha(canvas.pixel(15, 3)), 200);

    item->setSource(QUrl());
    EXPECT_EQ(item->status(), RoundedImage::Status::Null);
    EXPECT_EQ(qAlpha(painted(*item).pixel(15, 15)), 0) << "nothing left to draw";
}
