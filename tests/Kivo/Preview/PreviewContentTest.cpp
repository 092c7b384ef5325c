#include "Kivo/Preview/PreviewContent.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kivo;

namespace {

class PreviewContentTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return QDir(folder.path()).filePath(QString::fromUtf8(name)).toStdString(); }
    Url url(const char* name) const { return Url::fileURL(path(name)); }
    Url write(const char* name, const QByteArray& bytes) const {
        QFile file(QString::fromStdString(path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return url(name);
    }
    Url writeImage(const char* name, QSize size) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(path(name)), "PNG"));
        return url(name);
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(PreviewContentTest, AnImageIsDecodedAtItsOwnSize) {
    const PreviewContent content = PreviewContent::load(writeImage("photo.png", QSize(40, 30)));
    EXPECT_EQ(content.name, "photo.png");
    const auto* image = std::get_if<PreviewContent::Image>(&content.body);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image.size(), QSize(40, 30));
    EXPECT_EQ(image->originalSize, QSize(40, 30));
}

TEST_F(PreviewContentTest, ALargeImageIsScaledToTheCapKeepingItsShape) {
    const PreviewContent content = PreviewContent::load(writeImage("wide.png", QSize(4096, 1024)));
    const auto* image = std::get_if<PreviewContent::Image>(&content.body);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image.size(), QSize(2048, 512));
    EXPECT_EQ(image->originalSize, QSize(4096, 1024));
}

TEST_F(PreviewContentTest, AnImageBeyondTheAllocationLimitShowsAsIconAndNameWithoutBeingDecoded) {
    // A header that claims 30000 x 30000 pixels, 3.6 GB once decoded.
    QByteArray header("P6\n30000 30000\n255\n");
    const PreviewContent content = PreviewContent::load(write("huge.ppm", header + QByteArray(64, '\0')));
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::File{true})));
    EXPECT_EQ(content.name, "huge.ppm");

    // Just within a tighter limit the same reader decodes.
    PreviewContent::Limits limits;
    limits.imageAllocationMiB = 1;
    EXPECT_TRUE(std::holds_alternative<PreviewContent::Image>(
        PreviewContent::load(writeImage("fits.png", QSize(512, 512)), limits).body));
    EXPECT_TRUE(std::holds_alternative<PreviewContent::File>(
        PreviewContent::load(writeImage("over.png", QSize(513, 512)), limits).body));
}

TEST_F(PreviewContentTest, TextIsShownVerbatimAsPlainText) {
    const QByteArray markup = QByteArray("<b>caf\xc3\xa9</b>\n<script>x()</script>\n");
    const PreviewContent content = PreviewContent::load(write("page.html", markup));
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::Text{QString::fromUtf8(markup), false})));

    EXPECT_EQ(PreviewContent::load(write("empty.txt", {})).body,
              (PreviewContent::Body(PreviewContent::Text{QString(), false})));
}

TEST_F(PreviewContentTest, TextLongerThanTheCapIsCutWithoutBreakingACharacter) {
    PreviewContent::Limits limits;
    limits.textBytes = 10;
    // The cap falls between the two bytes of the é.
    const PreviewContent cut = PreviewContent::load(write("notes.txt", "abcdefghi\xc3\xa9 and more"), limits);
    EXPECT_EQ(cut.body, (PreviewContent::Body(PreviewContent::Text{QStringLiteral("abcdefghi"), true})));

    const PreviewContent exact = PreviewContent::load(write("exact.txt", "abcdefghij"), limits);
    EXPECT_EQ(exact.body, (PreviewContent::Body(PreviewContent::Text{QStringLiteral("abcdefghij"), false})));
}

TEST_F(PreviewContentTest, WhatIsNeitherImageNorUtf8TextShowsAsIconAndName) {
    QByteArray binary;
    for (int byte = 0; byte < 256; ++byte) binary.append(static_cast<char>(byte));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"program.bin", binary},
        {"latin1.txt", QByteArray("caf\xe9 au lait")},
        {"utf16.txt", QByteArray("h\0i\0", 4)},
        {"broken.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(32, '\x01')},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const PreviewContent content = PreviewContent::load(write(file.name, file.bytes));
        EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::File{true})));
        EXPECT_EQ(content.name, file.name);
    }
}

TEST_F(PreviewContentTest, AMissingFileShowsItsNameAndSaysItIsGone) {
    const PreviewContent content = PreviewContent::load(url("gone.pdf"));
    EXPECT_EQ(content.name, "gone.pdf");
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::File{false})));
}

TEST_F(PreviewContentTest, FoldersFifosAndOtherAddressesAreNeverRead) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Projects")));
    EXPECT_EQ(PreviewContent::load(Url::fileURL(path("Projects"), true)).body,
              (PreviewContent::Body(PreviewContent::File{true})));

    // Opening a FIFO for reading would wait for a writer forever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(PreviewContent::load(url("pipe")).body, (PreviewContent::Body(PreviewContent::File{true})));

    const PreviewContent web = PreviewContent::load(*Url::parse("https://example.com/index.html"));
    EXPECT_EQ(web.body, (PreviewContent::Body(PreviewContent::File{true})));
}
