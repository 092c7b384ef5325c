/*
 * Checks how IconImageProvider turns an image address into a picture. A row address is looked up
 * through the fixture's table of shown rows and drawn from IconCache at the asked size. Anything
 * it cannot resolve comes back as a transparent picture of the asked size. The theme paints app
 * icons red and every other icon blue, so a pixel's colour shows which icon was drawn. The
 * menu-app address reads the cache's menu icon once one is set, and a request from another thread
 * only finishes while the main thread processes events.
 */
#include "Kivo/Icons/IconImageProvider.h"

#include "Kivo/Async/ManualMainQueue.h"
#include "Kivo/Search/ResultRowsModel.h"
#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <QPixmap>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace kivo;

namespace {

QIcon solid(QColor color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Apps are red and everything else is blue, so a picture tells which icon it is.
class ColouredIcons final : public IconProvider {
public:
    QIcon iconForFile(const std::string&) override { return solid(Qt::red); }
    std::optional<std::string> applicationPath(const std::string&) override { return std::nullopt; }
    std::optional<std::string> applicationPathOpening(const Url&) override { return std::nullopt; }
    QIcon settingsIcon() override { return solid(Qt::blue); }
    QIcon appIcon() override { return solid(Qt::blue); }
    std::optional<QIcon> symbol(std::string_view) override { return std::nullopt; }
};

class IconImageProviderTest : public ::testing::Test {
protected:
    ColouredIcons theme;
    ManualMainQueue mainQueue;
    // Members are built in declaration order, so theme and mainQueue already exist when the cache
    // is given references to them, and the cache exists before the provider below takes it.
    IconCache cache{theme, mainQueue};
    std::map<std::string, Command> shown{{"app.Mail", rows::app("Mail")}};
    // The lookup copies the command for an id found in shown and gives nothing otherwise, so an id
    // missing from shown reads as a row that is no longer displayed.
    IconImageProvider provider{cache, [this](const std::string& id) -> std::optional<Command> {
                                   auto found = shown.find(id);
                                   if (found == shown.end()) return std::nullopt;
                                   return found->second;
                               }};

    // The reported size is only written through the pointer when one is given; tests that do not
    // check it leave it null.
    QImage request(const QString& id, QSize requested, QSize* size = nullptr) {
        return provider.requestImage(id, size, requested);
    }

    static QString rowIcon(const std::string& rowID) {
        // The provider receives only the part after its scheme prefix, so the prefix is cut from
        // the row's full icon source.
        return ResultRowsModel::iconSource(rowID).mid(QStringLiteral("image://kivoicon/").size());
    }
};

} // namespace

TEST_F(IconImageProviderTest, AShownRowGetsItsIconFromTheCacheAtTheAskedSize) {
    QSize size;
    const QImage image = request(rowIcon("app.Mail"), QSize(40, 40), &size);
    EXPECT_EQ(size, image.size());
    EXPECT_EQ(image.size(), QSize(40, 40));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));

    EXPECT_EQ(request(rowIcon("app.Mail"), QSize()).size(), QSize(30, 30)) << "the row's icon size by default";
}

TEST_F(IconImageProviderTest, RowsThatAreGoneAndUnknownAddressesGiveAnEmptyPicture) {
    // These are an id for a row absent from shown, a malformed row address and an address with no
    // known form; each must still give a fully transparent picture at the requested 16×16.
    for (const QString& id : {rowIcon("app.Safari"), QStringLiteral("row/%%%"), QStringLiteral("nonsense")}) {
        SCOPED_TRACE(id.toStdString());
        const QImage image = request(id, QSize(16, 16));
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_EQ(image.pixelColor(8, 8).alpha(), 0);
    }
}

TEST_F(IconImageProviderTest, TheMenuAppIconIsTheCachesOnceKnown) {
    // Until setMenuIcon runs, the cache has no menu icon and the picture is transparent.
    EXPECT_EQ(request("menu-app", QSize(16, 16)).pixelColor(8, 8).alpha(), 0);
    cache.setMenuIcon(solid(Qt::green));
    EXPECT_EQ(request("menu-app", QSize(16, 16)).pixelColor(8, 8), QColor(Qt::green));
    // The revision the views add for each app only makes them ask again.
    EXPECT_EQ(request("menu-app/4", QSize(16, 16)).pixelColor(8, 8), QColor(Qt::green));
}

TEST_F(IconImageProviderTest, ALoaderThreadIsAnsweredOnTheMainThread) {
    // The cache is main-thread only; the request waits for the main thread to draw the icon.
    std::future<QImage> image =
        std::async(std::launch::async, [this] { return request(rowIcon("app.Mail"), QSize(8, 8)); });
    // The loop polls without blocking and pumps the event loop for up to 10 ms per turn, so the
    // main-thread work the request waits on can run; calling get() at once would block that same
    // main thread.
    while (image.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(image.get().pixelColor(4, 4), QColor(Qt::red));
}
