// The parts the app keeps in modules, opened through the stand-ins the app wires: the build's
// modules are found through the test program's run path, as the app finds them beside itself.
#include "Kivo/App/LazyModules.h"
#include "Platform/TextRecognizer.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kivo;
using testing::HasSubstr;

namespace {

constexpr const char* missingModule = "libkivo-not-installed.so";

Bytes pngWithText(const QString& text) {
    QImage image(900, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(72);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

HttpRequest requestTo(const char* address) { return HttpRequest{.url = *Url::parse(address)}; }

} // namespace

TEST(LazyModules, AMissingModuleFailsThroughThePartsOwnErrorSayingWhatIsNotInstalled) {
    LazyImageText text(missingModule);
    for (int call = 0; call < 2; ++call) {
        try {
            text({pngWithText("KIVO")}, {});
            ADD_FAILURE() << "read an image without the module";
        } catch (const TextRecognitionError& error) {
            EXPECT_THAT(error.message(), HasSubstr("Text recognition is not installed"));
            EXPECT_THAT(error.message(), HasSubstr(missingModule));
        }
    }
    LazyHttpClient http(std::nullopt, missingModule);
    try {
        http.send(requestTo("https://example.invalid/"), {});
        ADD_FAILURE() << "sent a request without the module";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::network);
        EXPECT_THAT(error.detail(), HasSubstr(missingModule));
    }
}

TEST(LazyModules, ReadsTheTextOfACopiedImageThroughTheModule) {
    LazyImageText text;
    EXPECT_THAT(text({pngWithText("KIVO 2024")}, {}), HasSubstr("KIVO 2024"));
    // Images it cannot decode add nothing, as without the module in between.
    EXPECT_EQ(text({Bytes{1, 2, 3}}, {}), "");
}

TEST(LazyModules, SendsThroughTheModulesClientWhichKeepsItsRules) {
    LazyHttpClient http(std::nullopt);
    // Refused by the client itself before any connection: the module is there and ran.
    try {
        http.send(requestTo("http://127.0.0.1:9/"), {});
        ADD_FAILURE() << "sent a plain http request";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::notHttps);
    }
}
