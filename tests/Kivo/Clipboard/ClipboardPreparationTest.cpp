#include "Kivo/Clipboard/ClipboardPreparation.h"
#include "KivoClipboard/ClipboardError.h"
#include "Platform/CancellationError.h"
#include "tests/Support/TempFolder.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

using namespace kivo;

namespace {

Bytes encoded(int width, int height, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(data.begin(), data.end());
}

QSize sizeOf(const Bytes& png) {
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())), "PNG").size();
}

ClipboardSnapshot snapshotOf(ClipboardKind kind, std::string text, ClipboardPayload payload = {}) {
    ClipboardSnapshot snapshot;
    snapshot.kind = kind;
    snapshot.text = std::move(text);
    snapshot.payload = std::move(payload);
    snapshot.appID = "gedit";
    snapshot.appName = "Text Editor";
    snapshot.date = ClipboardSnapshot::Date{std::chrono::seconds(1'700'000'000)};
    return snapshot;
}

ClipboardPayload images(std::vector<Bytes> datas) {
    ClipboardPayload payload;
    for (auto& data : datas) payload.items.push_back({{"public.png", std::move(data)}});
    return payload;
}

ClipboardPreparation prepare(const ClipboardSnapshot& snapshot) { return ClipboardPreparation::prepare(snapshot, {}); }

TEST(ClipboardPreparation, TitlesAreTheFirstNonEmptyLineCutToGraphemes) {
    struct Case {
        const char* name;
        std::string text;
        std::string title;
    };
    const std::string family = "👨‍👩‍👧";
    std::string longLine(200, 'a');
    std::string emojiLine;
    for (int i = 0; i < 170; ++i) emojiLine += family;
    std::string cutEmoji;
    for (int i = 0; i < 160; ++i) cutEmoji += family;
    const std::vector<Case> cases{
        {"blank lines first, blanks kept", "\n\n  word\nmore\nlines", "  word"},
        {"cut at 160", longLine, longLine.substr(0, 160)},
        {"an emoji of several code points is one character", emojiLine, cutEmoji},
        {"every line break", "\r\n\u2028\u0085\vfirst\u2029second", "first"},
        {"nothing but breaks", "\n\n", ""},
    };
    for (const auto& c : cases) {
        const auto prepared = prepare(snapshotOf(ClipboardKind::text, c.text, ClipboardPayload::text(c.text)));
        EXPECT_EQ(prepared.entry.title, c.title) << c.name;
        EXPECT_EQ(prepared.entry.text, c.text) << c.name;
        EXPECT_TRUE(prepared.thumbnail.empty()) << c.name;
    }
}

TEST(ClipboardPreparation, EntryCarriesTheSnapshotAndTheSizeOfEveryRepresentation) {
    ClipboardPayload payload{{{{"public.utf8-plain-text", bytesOf("hello")}, {"public.rtf", bytesOf("{\\rtf1 hello}")}}}};
    auto snapshot = snapshotOf(ClipboardKind::text, "hello", payload);
    std::vector<std::string> tagged;
    const auto prepared = ClipboardPreparation::prepare(
        snapshot, [&](ClipboardKind kind, const std::string& text, const std::string& name, const std::string& id,
                      const std::optional<Url>& page, const std::vector<Url>& files) {
            EXPECT_EQ(kind, ClipboardKind::text);
            EXPECT_FALSE(page);
            EXPECT_TRUE(files.empty());
            tagged = {text, name, id};
            return std::vector<ClipboardTag>{{ClipboardTag::Key::app, name}};
        });
    EXPECT_EQ(tagged, (std::vector<std::string>{"hello", "Text Editor", "gedit"}));
    EXPECT_EQ(prepared.entry.byteCount, 5 + 13);
    EXPECT_EQ(prepared.entry.tags, (std::vector<ClipboardTag>{{ClipboardTag::Key::app, "Text Editor"}}));
    EXPECT_EQ(prepared.entry.sourceAppID, "gedit");
    EXPECT_EQ(prepared.entry.copiedAt, snapshot.date);
    EXPECT_FALSE(prepared.entry.isPinned);
    EXPECT_FALSE(prepared.entry.imageText);
    EXPECT_EQ(prepared.payload, payload);
    EXPECT_NE(prepared.entry.id, prepare(snapshot).entry.id) << "a new id each time";
}

TEST(ClipboardPreparation, ImagesGetTheirSizeInTheTitleAndASmallThumbnail) {
    const auto one = prepare(snapshotOf(ClipboardKind::image, "", images({encoded(1920, 1080)})));
    EXPECT_EQ(one.entry.title, "Image · 1920 × 1080");
    EXPECT_EQ(sizeOf(one.thumbnail), QSize(320, 180));

    const auto small = prepare(snapshotOf(ClipboardKind::image, "", images({encoded(40, 30, "JPEG")})));
    EXPECT_EQ(small.entry.title, "Image · 40 × 30");
    EXPECT_EQ(sizeOf(small.thumbnail), QSize(40, 30)) << "never scaled up";

    const auto three = prepare(snapshotOf(ClipboardKind::image, "", images({encoded(300, 200), encoded(10, 10), encoded(10, 10)})));
    EXPECT_EQ(three.entry.title, "3 images · 300 × 200");

    const auto broken = prepare(snapshotOf(ClipboardKind::image, "", images({bytesOf("not an image at all")})));
    EXPECT_EQ(broken.entry.title, "Image");
    EXPECT_TRUE(broken.thumbnail.empty());
}

TEST(ClipboardPreparation, FilesAreTitledByNameAndAnImageFileGivesTheThumbnail) {
    test::TempFolder folder;
    const auto png = folder.path() / "shot.png";
    const auto bytes = encoded(640, 480);
    test::writeFile(png, std::string(bytes.begin(), bytes.end()));
    const auto pdf = folder.path() / "paper.pdf";
    test::writeFile(pdf, "%PDF-1.4");

    const auto files = [](std::vector<std::filesystem::path> paths) {
        std::vector<Url> urls;
        std::string text;
        for (const auto& p : paths) urls.push_back(Url::fileURL(p.string()));
        return snapshotOf(ClipboardKind::file, text, ClipboardPayload::files(urls));
    };
    const auto single = prepare(files({pdf}));
    EXPECT_EQ(single.entry.title, "paper.pdf");
    EXPECT_TRUE(single.thumbnail.empty());

    const auto two = prepare(files({png, pdf}));
    EXPECT_EQ(two.entry.title, "2 files · shot.png");
    EXPECT_EQ(sizeOf(two.thumbnail), QSize(320, 240));

    const auto gone = prepare(files({folder.path() / "gone.png"}));
    EXPECT_EQ(gone.entry.title, "gone.png");
    EXPECT_TRUE(gone.thumbnail.empty());
}

TEST(ClipboardPreparation, RemoteImageFilesAreReadWithinTheirShared32MiBBudget) {
    test::TempFolder folder;
    const auto half = folder.path() / "a.jpg";
    const auto exact = folder.path() / "b.jpg";
    const auto over = folder.path() / "c.jpg";
    test::writeFile(half, std::string(16 * 1'048'576, 'x'));
    test::writeFile(exact, std::string(16 * 1'048'576, 'y'));
    test::writeFile(over, std::string(16 * 1'048'576 + 1, 'z'));
    std::filesystem::create_directory(folder.path() / "dir.jpg");
    std::filesystem::create_directory_symlink(folder.path() / "dir.jpg", folder.path() / "link.jpg");

    auto remote = [](std::vector<std::filesystem::path> paths) {
        auto snapshot = snapshotOf(ClipboardKind::image, "");
        for (const auto& p : paths) snapshot.imageFiles.push_back(Url::fileURL(p.string()));
        return snapshot;
    };
    const auto read = prepare(remote({half, exact}));
    ASSERT_EQ(read.payload.items.size(), 2u);
    EXPECT_EQ(read.payload.items[0][0].type, "public.jpeg");
    EXPECT_EQ(read.payload.items[1][0].data.size(), 16u * 1'048'576);
    EXPECT_EQ(read.entry.byteCount, 32 * 1'048'576);
    EXPECT_EQ(read.entry.title, "2 images") << "undecodable bytes lose only the size";

    const auto invalid = [](const ClipboardSnapshot& snapshot) {
        try {
            prepare(snapshot);
        } catch (const ClipboardError& error) {
            return error.errorCase() == ClipboardError::Case::invalidContent;
        }
        return false;
    };
    EXPECT_TRUE(invalid(remote({half, over}))) << "one byte over the budget";
    EXPECT_TRUE(invalid(remote({folder.path() / "dir.jpg"})));
    EXPECT_TRUE(invalid(remote({folder.path() / "link.jpg"})));
    auto elsewhere = snapshotOf(ClipboardKind::image, "");
    elsewhere.imageFiles = {*Url::parse("file://server.example/share/a.jpg")};
    EXPECT_TRUE(invalid(elsewhere));

    EXPECT_THROW(prepare(remote({folder.path() / "missing.jpg"})), Error);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(ClipboardPreparation::prepare(remote({half}), {}, stop.get_token()), CancellationError);
}

} // namespace
