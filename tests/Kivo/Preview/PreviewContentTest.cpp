/*
 * Checks how PreviewContent::load() reads a URL and picks a body: a scaled image, capped plain
 * text, a rendered PDF page, media, or a File that stands for icon and name. Each test writes
 * files into a temporary folder through the fixture and compares the body it gets back. Limits
 * lowers the caps where a case needs it. Content decides the kind, and the file name only settles
 * media when no signature matches.
 */
#include "Kivo/Preview/PreviewContent.h"
#include "tests/Kivo/Preview/PreviewFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kivo;
using kivo::testing::handMadePdf;
using kivo::testing::pdfWithPages;
using kivo::testing::wavTone;

namespace {

// Gives each test its own QTemporaryDir, plus helpers that turn names inside it into paths and
// file URLs.
class PreviewContentTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return QDir(folder.path()).filePath(QString::fromUtf8(name)).toStdString(); }
    Url url(const char* name) const { return Url::fileURL(path(name)); }
    // Returns the URL even when the open fails, though that failure already fails the test.
    Url write(const char* name, const QByteArray& bytes) const {
        QFile file(QString::fromStdString(path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return url(name);
    }
    // Saves a solid PNG, so decoding yields known dimensions.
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
    // originalSize keeps the size before any scaling; it matches here because 40 x 30 needs none.
    EXPECT_EQ(image->originalSize, QSize(40, 30));
}

TEST_F(PreviewContentTest, ALargeImageIsScaledToTheCapKeepingItsShape) {
    const PreviewContent content = PreviewContent::load(writeImage("wide.png", QSize(4096, 1024)));
    const auto* image = std::get_if<PreviewContent::Image>(&content.body);
    ASSERT_NE(image, nullptr);
    // Both sides are halved, 4096 x 1024 to 2048 x 512, so the 4:1 shape stays.
    EXPECT_EQ(image->image.size(), QSize(2048, 512));
    EXPECT_EQ(image->originalSize, QSize(4096, 1024));
}

TEST_F(PreviewContentTest, AnImageBeyondTheAllocationLimitShowsAsIconAndNameWithoutBeingDecoded) {
    // A header that claims 30000 x 30000 pixels, 3.6 GB once decoded.
    QByteArray header("P6\n30000 30000\n255\n");
    const PreviewContent content = PreviewContent::load(write("huge.ppm", header + QByteArray(64, '\0')));
    // A present file that is not shown gets File with true; a missing one gets false.
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::File{true})));
    EXPECT_EQ(content.name, "huge.ppm");

    // Just within a tighter limit the same reader decodes.
    PreviewContent::Limits limits;
    limits.imageAllocationMiB = 1;
    // At 4 bytes per pixel, 512 x 512 is exactly 1 MiB, while 513 x 512 goes 2048 bytes over.
    EXPECT_TRUE(std::holds_alternative<PreviewContent::Image>(
        PreviewContent::load(writeImage("fits.png", QSize(512, 512)), limits).body));
    EXPECT_TRUE(std::holds_alternative<PreviewContent::File>(
        PreviewContent::load(writeImage("over.png", QSize(513, 512)), limits).body));
}

TEST_F(PreviewContentTest, TextIsShownVerbatimAsPlainText) {
    const QByteArray markup = QByteArray("<b>caf\xc3\xa9</b>\n<script>x()</script>\n");
    const PreviewContent content = PreviewContent::load(write("page.html", markup));
    // The tags and script come back as the same characters, and false marks the text as not cut.
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::Text{QString::fromUtf8(markup), false})));

    // An empty file is empty text, not a binary file.
    EXPECT_EQ(PreviewContent::load(write("empty.txt", {})).body,
              (PreviewContent::Body(PreviewContent::Text{QString(), false})));
}

TEST_F(PreviewContentTest, TextLongerThanTheCapIsCutWithoutBreakingACharacter) {
    PreviewContent::Limits limits;
    limits.textBytes = 10;
    // The cap falls between the two bytes of the é.
    const PreviewContent cut = PreviewContent::load(write("notes.txt", "abcdefghi\xc3\xa9 and more"), limits);
    // "abcdefghi" is 9 bytes and é takes bytes 10 and 11, so the whole é is dropped, 9 bytes
    // remain, and true marks the cut.
    EXPECT_EQ(cut.body, (PreviewContent::Body(PreviewContent::Text{QStringLiteral("abcdefghi"), true})));

    const PreviewContent exact = PreviewContent::load(write("exact.txt", "abcdefghij"), limits);
    // Text of exactly the cap is whole, so the flag stays false.
    EXPECT_EQ(exact.body, (PreviewContent::Body(PreviewContent::Text{QStringLiteral("abcdefghij"), false})));
}

TEST_F(PreviewContentTest, WhatIsNeitherImageNorUtf8TextShowsAsIconAndName) {
    QByteArray binary;
    for (int byte = 0; byte < 256; ++byte) binary.append(static_cast<char>(byte));
    // Bytes that are not valid UTF-8, UTF-16 with zero bytes, and a PNG signature followed by
    // bytes that cannot decode.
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
    // The name still comes from the URL, though nothing could be read.
    EXPECT_EQ(content.body, (PreviewContent::Body(PreviewContent::File{false})));
}

TEST_F(PreviewContentTest, FoldersFifosAndOtherAddressesAreNeverRead) {
    // A folder gets the same File body as an unshown file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Projects")));
    EXPECT_EQ(PreviewContent::load(Url::fileURL(path("Projects"), true)).body,
              (PreviewContent::Body(PreviewContent::File{true})));

    // Opening a FIFO for reading would wait for a writer forever.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    EXPECT_EQ(PreviewContent::load(url("pipe")).body, (PreviewContent::Body(PreviewContent::File{true})));

    // A non-file URL gets the same File body too.
    const PreviewContent web = PreviewContent::load(*Url::parse("https://example.com/index.html"));
    EXPECT_EQ(web.body, (PreviewContent::Body(PreviewContent::File{true})));
}

TEST_F(PreviewContentTest, APdfPageIsRenderedToFitThePreviewAndPagesAreKeptWithinTheDocument) {
    const Url pdf = write("report.pdf", pdfWithPages({Qt::white, Qt::black, Qt::red}));
    PreviewContent::Limits limits;
    // The rendered page must fit this 400 x 300 box.
    limits.pageBox = QSize(400, 300);
    const struct {
        int asked;
        int shown;
        QColor colour;
    } cases[] = {{0, 0, Qt::white}, {1, 1, Qt::black}, {2, 2, Qt::red}, {7, 2, Qt::red}, {-3, 0, Qt::white}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.asked);
        const PreviewContent content = PreviewContent::load(pdf, limits, row.asked);
        EXPECT_EQ(content.name, "report.pdf");
        const auto* document = std::get_if<PreviewContent::Document>(&content.body);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->pageIndex, row.shown);
        EXPECT_EQ(document->pageCount, 3);
        // A4 is taller than wide, so the box's height bounds it: 300 x 212.
        EXPECT_NEAR(document->page.height(), 300, 1);
        EXPECT_NEAR(document->page.width(), 212, 1);
        // The centre pixel has the page's own fill, which shows the right page was rendered.
        EXPECT_EQ(document->page.pixelColor(document->page.rect().center()).rgb(), row.colour.rgb());
    }
}

TEST_F(PreviewContentTest, ADamagedOrLockedPdfShowsAsIconAndNameNeverAsText) {
    const QByteArray whole = pdfWithPages({Qt::white});
    const struct {
        const char* name;
        QByteArray bytes;
        PreviewContent::File expected;
    } cases[] = {
        // Plain ASCII that would otherwise pass for text.
        {"header-only.pdf", QByteArray("%PDF-1.7\n1 0 obj\n<<>>\nendobj\n"), {true, false}},
        {"garbage.pdf", QByteArray("%PDF-1.4\n") + QByteArray(300, '\x9c'), {true, false}},
        {"locked.pdf", handMadePdf(true), {true, true}},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // Header-only and garbage files give {true, false}; only the locked file sets the second
        // field.
        EXPECT_EQ(PreviewContent::load(write(file.name, file.bytes)).body, (PreviewContent::Body(file.expected)));
    }
    // The same hand-made file without its lock opens, so the lock alone kept the other shut.
    EXPECT_TRUE(std::holds_alternative<PreviewContent::Document>(
        PreviewContent::load(write("open.pdf", handMadePdf(false))).body));
}

TEST_F(PreviewContentTest, SoundsAndFilmsAreToldByTheirContent) {
    // An ftyp box whose size field is 24, naming isom brands, padded with zeros.
    QByteArray mp4 = QByteArray("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24) + QByteArray(64, '\0');
    QByteArray noSignature;
    for (int byte = 0; byte < 256; ++byte) noSignature.append(static_cast<char>(byte));
    const struct {
        const char* name;
        QByteArray bytes;
        PreviewContent::Body expected;
    } cases[] = {
        {"tone.wav", wavTone(200), PreviewContent::Media{false}},
        {"tone.bin", wavTone(200), PreviewContent::Media{false}},
        {"clip.mp4", mp4, PreviewContent::Media{true}},
        {"clip.dat", mp4, PreviewContent::Media{true}},
        // Text keeps being text whatever its name says.
        {"lyrics.mp3", QByteArray("la la la\n"), PreviewContent::Text{QStringLiteral("la la la\n"), false}},
        // Only bytes no signature matches go by their name.
        {"raw.mp3", noSignature, PreviewContent::Media{false}},
        {"raw.bin", noSignature, PreviewContent::File{true}},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        // The WAV tone and the MP4 are recognised by their bytes under any name, and Media's field
        // is true only for the MP4.
        EXPECT_EQ(PreviewContent::load(write(file.name, file.bytes)).body, file.expected);
    }
}
