/*
 * Checks how the clipboard model turns focused or selected history entries into what the detail
 * pane and Quick Look show: size-capped PNG previews, joined selection text, cached thumbnails,
 * file lists, and Quick Look files written to disk. Most tests build a ModelHarness and seed
 * entries with times that fix their newest-first order. They then open the history and call settle
 * to let queued work run before checking. QuickLookCalls is installed after opening to record each
 * show and hide. The ClipboardImageData and ClipboardQuickLook tests call those helpers directly
 * over a temporary folder.
 */
#include "ClipboardModelHarness.h"
#include "ImageBytes.h"

#include "Kivo/Clipboard/ClipboardImageData.h"
#include "Kivo/Clipboard/ClipboardImageProvider.h"
#include "Kivo/Clipboard/ClipboardQuickLook.h"

#include <QSignalSpy>

#include <sys/stat.h>

namespace kivo::test {
namespace {

// Returns only the permission bits, for example 0700 for a directory whose st_mode is 040700.
// lstat reports a symlink's own mode instead of its target's. A failed call is recorded as a test
// failure, and the zeroed info then yields 0.
int modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return static_cast<int>(info.st_mode & 0777);
}

// Quick Look's calls to the launcher window.
struct QuickLookCalls {
    // Replaces the model's Quick Look callbacks with lambdas that capture this, so the object must
    // outlive every later call and must not be copied or moved.
    explicit QuickLookCalls(ModelHarness& h) {
        h.model->quickLook().onShow = [this](const std::vector<Url>& urls) { shown.push_back(urls); };
        h.model->quickLook().onHide = [this] { ++closed; };
    }
    // One element per onShow call, each holding the URLs passed to that show.
    std::vector<std::vector<Url>> shown;
    int closed = 0;
};

// The cap applies to the longer side and keeps the aspect ratio. For example, 4000x3000 capped at
// 1024 becomes 1024x3000*1024/4000 = 1024x768.
TEST(ClipboardImageData, PngKeepsOrCapsTheSizeAndRefusesWhatIsNoImage) {
    const Bytes jpeg = imageBytes(4000, 3000, Qt::darkGreen, "JPEG");
    const auto capped = ClipboardImageData::png(jpeg, 1024);
    ASSERT_TRUE(capped);
    EXPECT_EQ(imageOf(*capped).size(), QSize(1024, 768));
    const auto full = ClipboardImageData::png(jpeg, std::nullopt);
    ASSERT_TRUE(full);
    EXPECT_EQ(imageOf(*full).size(), QSize(4000, 3000));
    // PNG whatever came in.
    EXPECT_EQ(std::string(full->begin() + 1, full->begin() + 4), "PNG");
    // Undecodable bytes and empty input both give nullopt rather than an empty image.
    EXPECT_EQ(ClipboardImageData::png(bytesOf("not an image at all"), 1024), std::nullopt);
    EXPECT_EQ(ClipboardImageData::png({}, std::nullopt), std::nullopt);
}

// The seed times give the order words, small, wide, and opening focuses the newest row, which is
// words.
TEST(ClipboardModelPreview, OnlyTheLastFocusedImageIsShownAtMost1024Pixels) {
    ModelHarness h;
    h.seedImage("wide", 0, {imageBytes(2000, 1000, Qt::red)});
    h.seedImage("small", 1, {imageBytes(300, 200, Qt::blue)});
    h.seed({{"words", 2}});
    h.startOpen();
    // Moving over both images before anything arrives: the first load is dropped.
    h.model->moves().move(1, false);
    h.model->moves().move(1, false);
    h.model->moves().move(-1, false);
    EXPECT_EQ(h.model->selecting().focusedID(), h.ids["small"]);
    h.settle();
    // The small image stays at 300x200. The cap only shrinks images and never enlarges them.
    EXPECT_EQ(h.model->preview().image().size(), QSize(300, 200));
    const QString smallSource = h.model->preview().imageSource();
    h.model->moves().move(1, false);
    h.settle();
    // 2000x1000 capped at 1024 on the longer side gives 1024x512.
    EXPECT_EQ(h.model->preview().image().size(), QSize(1024, 512));
    // A new picture, a new source, so QML never shows a cached one.
    EXPECT_NE(h.model->preview().imageSource(), smallSource);
    ClipboardImageProvider provider(*h.model);
    // The provider fits the preview into the requested 100x100 while keeping its 2:1 ratio, which
    // gives 100x50.
    EXPECT_EQ(provider.requestImage("preview/1", nullptr, QSize(100, 100)).size(), QSize(100, 50));
    EXPECT_EQ(h.model->preview().text(), "wide");
    // A text focus shows its text and no picture.
    h.model->moves().move(-2, false);
    EXPECT_EQ(h.model->preview().text(), "words");
    EXPECT_TRUE(h.model->preview().image().isNull());
}

// The joined text follows click order, not list order. The file entry's newline-separated paths
// are split and each path is joined as its own piece.
TEST(ClipboardModelPreview, AMultiSelectionShowsItsTextsJoinedWithTheSeparatorLeavingImagesOut) {
    ModelHarness h;
    h.settings.currentSeparator = ", ";
    h.seed({{"hello"}});
    h.seedImage("picture", 1, {imageBytes(10, 10, Qt::red)});
    h.seed({{"/tmp/a.txt\n/tmp/b.txt", 2, false, ClipboardKind::file}});
    h.startOpen();
    h.model->moves().select(h.ids["hello"], true, false);
    h.model->moves().select(h.ids["picture"], true, false);
    h.model->moves().select(h.ids["/tmp/a.txt\n/tmp/b.txt"], true, false);
    h.settle();
    EXPECT_EQ(h.model->preview().text(), "hello, /tmp/a.txt, /tmp/b.txt");

    // Images alone have no text to join: the focused entry's stays.
    h.model->moves().clearSelection();
    h.seedImage("other", 3, {imageBytes(10, 10, Qt::blue)});
    h.model->list().refresh();
    h.settle();
    h.model->moves().select(h.ids["picture"], true, false);
    h.model->moves().select(h.ids["other"], true, false);
    h.settle();
    // The last toggled entry, other, holds the focus, so its title is the text shown.
    EXPECT_EQ(h.model->preview().text(), "other");
}

TEST(ClipboardModelPreview, ThumbnailsAreDecodedOnceAndDroppedWithDeletions) {
    ModelHarness h;
    // Only this entry is stored with a separate 30x20 public.png thumbnail. The 10x10 image alone
    // does not produce one.
    h.seedImage("with", 0, {imageBytes(10, 10, Qt::red)}, "public.png", imageBytes(30, 20, Qt::red));
    h.seedImage("without", 1, {imageBytes(10, 10, Qt::green)});
    h.seed({{"text", 2}});
    h.startOpen();
    // The thumbnails are loaded during opening, and the text entry and the entry without a
    // thumbnail add nothing to the map.
    ASSERT_EQ(h.model->preview().thumbnails().size(), 1u);
    EXPECT_EQ(h.model->preview().thumbnails().at(h.ids["with"]).size(), QSize(30, 20));
    EXPECT_EQ(h.model->preview().thumbnail(h.ids["with"]).value_or(QImage()).size(), QSize(30, 20));
    EXPECT_EQ(h.model->preview().thumbnail(h.ids["without"]), std::nullopt);
    // QML reaches them through the provider by the sources the model hands out.
    ClipboardImageProvider provider(*h.model);
    const QString with = QString::fromStdString(h.ids["with"].string());
    const QString source = h.model->preview().thumbnailSource(with);
    ASSERT_TRUE(source.startsWith("image://kivoclipboard/"));
    QSize size;
    EXPECT_EQ(provider.requestImage(source.mid(QString("image://kivoclipboard/").size()), &size, {}).size(), QSize(30, 20));
    EXPECT_EQ(size, QSize(30, 20));
    EXPECT_TRUE(h.model->preview().thumbnailSource(QString::fromStdString(h.ids["without"].string())).isEmpty());
    // Reads are counted from here, so the next check measures only what a focus move causes.
    const auto reads = h.store->thumbnailReads.size();
    h.model->moves().move(1, false);
    h.settle();
    // Only the entry without one is asked again; text entries never.
    EXPECT_EQ(h.store->thumbnailReads.size(), reads + 1);

    h.model->moves().select(h.ids["without"], false, false);
    h.model->actions().run(ClipboardAction::remove);
    h.settle();
    // Emptied by the deletion, then refilled for what is still listed.
    EXPECT_EQ(h.model->preview().thumbnails().count(h.ids["with"]), 1u);
    EXPECT_GT(h.store->thumbnailReads.size(), reads + 1);

    // The thumbnail read is made to fail for the next opening, and the failure surfaces as the
    // model's status.
    h.store->failures[FailingStore::Op::thumbnail] = ClipboardError::Case::storage;
    h.model->close();
    EXPECT_TRUE(h.model->preview().thumbnails().empty());
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.settle();
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::storage)));
}

// A copy of a large folder is read and decoded from the store once, not on every opening, and its
// list stays in place meanwhile (the detail pane would make every row again).
TEST(ClipboardModelPreview, AFileEntrysFilesAreReadOnceAcrossOpenings) {
    ModelHarness h;
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) paths.push_back("/home/user/photos/holiday-" + std::to_string(i) + ".jpg");
    const Uuid files = h.seedFiles(paths);
    h.startOpen();
    h.model->moves().select(files, false, false);
    h.settle();
    ASSERT_EQ(h.model->preview().fileURLs().size(), 300u);
    // This count includes every read from the first load, so the later openings must add none.
    const auto reads = std::ranges::count(h.store->payloadReads, files);
    EXPECT_GE(reads, 1);
    // The spy is attached after the first load, so it sees only re-emissions caused by reopening.
    QSignalSpy changes(&h.model->preview(), &ClipboardModelPreview::fileURLsChanged);
    for (int opening = 0; opening < 3; ++opening) {
        h.model->close();
        h.model->open(ClipboardModel::Mode::paste, std::nullopt);
        h.settle();
        EXPECT_EQ(h.model->preview().fileURLs().size(), 300u);
    }
    EXPECT_EQ(std::ranges::count(h.store->payloadReads, files), reads);
    EXPECT_EQ(changes.count(), 0);
}

TEST(ClipboardQuickLook, FilesAreNamedFromOurTypeTableInFreshOwnerOnlyFolders) {
    TempFolder folder;
    const auto directory = ClipboardQuickLook::newDirectory(folder.path());
    EXPECT_TRUE(directory.filename().string().starts_with("Kivo-QuickLook-"));
    // The name is the prefix followed by exactly 36 more characters.
    EXPECT_EQ(directory.filename().string().size(), std::string("Kivo-QuickLook-").size() + 36);
    // This is the existence check handed to urls. Here it is the real filesystem.
    const auto exists = [](const std::string& path) { return std::filesystem::exists(path); };
    const auto image = [](const std::string& type, const std::string& data) {
        ClipboardPayload payload;
        payload.items.push_back({{type, bytesOf(data)}});
        return payload;
    };
    const ClipboardEntry imageEntry(Uuid::random(), "i", "i", ClipboardKind::image, "", "", {}, false, 0, {});
    struct Case {
        std::string type;
        std::string name;
    };
    // Known type identifiers pick the file extension. An unrecognised identifier, even one
    // containing dots and slashes, falls back to a .png name.
    for (const auto& c : std::vector<Case>{{"public.png", "Clipboard image.png"},
                                           {"public.heic", "Clipboard image.heic"},
                                           {"public.jpeg", "Clipboard image.jpeg"},
                                           {"com.example.../../evil", "Clipboard image.png"}}) {
        SCOPED_TRACE(c.type);
        const auto urls = ClipboardQuickLook::urls(imageEntry, image(c.type, "bytes"), directory, {}, exists);
        ASSERT_EQ(urls.size(), 1u);
        const std::filesystem::path written = urls[0].path();
        EXPECT_EQ(written.filename(), c.name);
        // Each write gets its own subfolder directly inside the directory, and that subfolder's
        // mode is checked to be 0700.
        EXPECT_EQ(written.parent_path().parent_path(), directory);
        EXPECT_EQ(readFile(written), "bytes");
        EXPECT_EQ(modeOf(written.parent_path()), 0700);
    }
    EXPECT_EQ(modeOf(directory), 0700);

    const ClipboardEntry textEntry(Uuid::random(), "t", "t", ClipboardKind::text, "", "", {}, false, 0, {});
    const auto text = ClipboardQuickLook::urls(textEntry, ClipboardPayload::text("héllo"), directory, {}, exists);
    EXPECT_EQ(std::filesystem::path(text.at(0).path()).filename(), "Clipboard text.txt");
    // The text payload's UTF-8 bytes are written unchanged.
    EXPECT_EQ(readFile(text.at(0).path()), "héllo");

    // Someone else's link in the folder's place is refused, not followed.
    const auto planted = folder.path() / "Kivo-QuickLook-planted";
    // The symlink points at the temporary folder itself, so following it would write outside a
    // fresh folder.
    std::filesystem::create_directory_symlink(folder.path(), planted);
    EXPECT_THROW(ClipboardQuickLook::urls(imageEntry, image("public.png", "x"), planted, {}, exists), Error);

    const ClipboardEntry fileEntry(Uuid::random(), "f", "/nowhere/x.png", ClipboardKind::file, "", "", {}, false, 0, {});
    // The entry's file does not exist, so building its URLs throws a ClipboardError instead of
    // returning an empty list.
    EXPECT_THROW(ClipboardQuickLook::urls(fileEntry, ClipboardPayload::files({Url::fileURL("/nowhere/x.png")}),
                                          directory, {}, exists),
                 ClipboardError);
    ClipboardQuickLook::removeDirectory(directory);
    EXPECT_FALSE(std::filesystem::exists(directory));
    // Only the Quick Look directory is removed. The folder that holds it survives.
    EXPECT_TRUE(std::filesystem::exists(folder.path()));
}

TEST(ClipboardModelQuickLook, AnImageOpensFromItsWrittenFileWhichGoesAwayWithTheHistory) {
    ModelHarness h;
    // The entry second is newer and gets the initial focus. The entry first is red, and the later
    // pixel check uses that colour.
    h.seedImage("first", 0, {imageBytes(40, 30, Qt::red)});
    h.seedImage("second", 1, {imageBytes(40, 30, Qt::blue)});
    h.startOpen();
    QuickLookCalls calls(h);
    // The preview load wrote the focused image ahead of time.
    ASSERT_TRUE(h.model->quickLook().directory());
    const auto directory = *h.model->quickLook().directory();
    // The Quick Look directory is created inside the harness's runtime folder.
    EXPECT_EQ(directory.parent_path(), h.runtime);
    EXPECT_EQ(modeOf(directory), 0700);
    EXPECT_TRUE(h.model->quickLook().canOpen());
    h.model->quickLook().toggle();
    EXPECT_TRUE(h.model->quickLook().isOpen());
    ASSERT_EQ(calls.shown.size(), 1u);
    EXPECT_EQ(std::filesystem::path(calls.shown[0].at(0).path()).filename(), "Clipboard image.png");

    // The open Quick Look follows the focus to the other image.
    h.model->moves().move(1, false);
    h.settle();
    ASSERT_GE(calls.shown.size(), 2u);
    // The focus moved to first, so a different file is shown, and its red first pixel proves it
    // holds the newly focused image.
    EXPECT_NE(calls.shown.back().at(0), calls.shown[0].at(0));
    EXPECT_EQ(imageOf(bytesOf(readFile(calls.shown.back().at(0).path()))).pixelColor(0, 0), QColor(Qt::red));

    h.model->close();
    EXPECT_FALSE(h.model->quickLook().isOpen());
    EXPECT_EQ(calls.closed, 1);
    // Closing the history hides Quick Look exactly once and deletes its directory.
    EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(ClipboardModelQuickLook, AFileWrittenAfterTheHistoryClosedIsDeleted) {
    ModelHarness h;
    h.seedImage("late", 0, {imageBytes(40, 30, Qt::red)});
    // The queues are run by hand rather than through settle, so the file write can be finished
    // while its result has not yet reached the model.
    h.model->recording().start(std::nullopt, true);
    h.settle();
    QuickLookCalls calls(h);
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    h.storeThread.runAll();
    h.main.drain();
    h.model->quickLook().toggle();
    for (int i = 0; i < 3; ++i) {
        h.storeThread.runAll();
        h.main.drain();
    }
    // Lists every regular file anywhere under the runtime folder.
    const auto files = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(h.runtime))
            if (item.is_regular_file()) found.push_back(item.path());
        return found;
    };
    // The file is written; the history closes before the result is back.
    h.executor.runAll();
    ASSERT_FALSE(files().empty());
    h.model->close();
    h.settle();
    // The late result neither opens Quick Look nor leaves its file behind.
    EXPECT_TRUE(calls.shown.empty());
    EXPECT_TRUE(files().empty());
}

TEST(ClipboardModelQuickLook, AMissingFileSaysSoAndClosesOnce) {
    ModelHarness h;
    const auto kept = h.folder.path() / "photo.png";
    writeFile(kept, "x");
    // The file entry points at a real file, and the text entry is newer, so the text entry is
    // focused first.
    h.seed({{kept.string(), 0, false, ClipboardKind::file}, {"plain words", 1}});
    h.startOpen();
    QuickLookCalls calls(h);
    // A text entry never opens Quick Look.
    h.model->quickLook().toggle();
    EXPECT_FALSE(h.model->quickLook().isOpen());
    h.model->moves().move(1, false);
    h.settle();
    h.model->quickLook().toggle();
    ASSERT_EQ(calls.shown.size(), 1u);
    // A file entry is shown from its own path, not from a written copy.
    EXPECT_EQ(calls.shown[0], std::vector<Url>{Url::fileURL(kept.string())});
    // Back to the text entry: Quick Look closes, once.
    h.model->moves().move(-1, false);
    EXPECT_FALSE(h.model->quickLook().isOpen());
    EXPECT_EQ(calls.closed, 1);

    // With the file gone, toggling sets the unavailableFile status. That failed open still reports
    // a hide, bringing closed to 2, and it adds no new show.
    std::filesystem::remove(kept);
    h.model->moves().move(1, false);
    h.model->quickLook().toggle();
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::unavailableFile)));
    EXPECT_FALSE(h.model->quickLook().isOpen());
    EXPECT_EQ(calls.closed, 2);
    EXPECT_EQ(calls.shown.size(), 1u);
}

TEST(ClipboardModelPreview, TheCleanPreviewShowsTheCleanTextAndTheNextUseTakesIt) {
    ModelHarness h;
    // Markdown markers are stripped: # Title plus **bold** and *more* become Title, a blank line,
    // then bold and more.
    h.startOpen({{"# Title\n\n**bold** and *more*"}});
    h.model->actions().run(ClipboardAction::cleanText);
    h.settle();
    ASSERT_TRUE(h.model->uses().cleanPreview());
    EXPECT_EQ(*h.model->uses().cleanPreview(), "Title\n\nbold and more");
    // The primary use pastes the cleaned text instead of the stored text and then clears the clean
    // preview.
    h.model->uses().primary();
    h.settle();
    ASSERT_EQ(h.pasted.size(), 1u);
    EXPECT_EQ(h.pasted[0].payload.plainText(), std::optional<std::string>("Title\n\nbold and more"));
    EXPECT_EQ(h.model->uses().cleanPreview(), std::nullopt);
}

} // namespace
} // namespace kivo::test
