#include "ClipboardModelHarness.h"
#include "ImageBytes.h"

#include "Kivo/Clipboard/ClipboardExport.h"

#include <QMimeData>
#include <QUrl>

#include <atomic>
#include <thread>

namespace kivo::test {
namespace {

// Expected statuses are built from the same `errorDescription` the model uses, so these tests
// compare against the real wording of each error case.
const std::string multipleMessage(ClipboardError::errorDescription(ClipboardError::Case::multipleItemsDrag));
const std::string invalidMessage(ClipboardError::errorDescription(ClipboardError::Case::invalidContent));
const std::string unavailableMessage(ClipboardError::errorDescription(ClipboardError::Case::unavailableFile));

// The store thread as the app has it, so a drop can wait for it.
class StoreRunner {
public:
    // Runs queued store work over and over on its own thread until destroyed. Without it, a drop's
    // blocking read on the test thread would only end by timing out. It keeps a reference to the
    // harness, so it must be declared after the harness and destroyed first.
    explicit StoreRunner(ModelHarness& h)
        : thread_([this, &h] {
              while (!done_) {
                  h.storeThread.runAll();
                  std::this_thread::yield();
              }
          }) {}
    // The loop checks `done_` only between rounds, so the join waits for at most the `runAll`
    // already under way.
    ~StoreRunner() {
        done_ = true;
        thread_.join();
    }

private:
    // This is atomic because the destructor writes it on the test thread while the worker reads
    // it.
    std::atomic<bool> done_{false};
    // Members start in declaration order, so `done_` is already false when the thread begins
    // reading it.
    std::thread thread_;
};

Bytes qtBytes(const QByteArray& data) { return Bytes(data.begin(), data.end()); }

// The store is set to fail payload reads, yet the drag still works and no status appears. So a
// text drag is built from the entry itself, with no store read. An unknown id gives no drag data
// at all.
TEST(ClipboardModelDrag, TextLeavesAsTextWithoutTheStore) {
    ModelHarness h;
    h.startOpen({{"dragged words"}});
    h.store->failures[FailingStore::Op::payload] = ClipboardError::Case::storage;
    const auto data = h.model->transfer().dragData(h.ids["dragged words"]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "dragged words");
    EXPECT_EQ(h.model->status(), std::nullopt);
    EXPECT_EQ(h.model->transfer().dragData(Uuid::random()), nullptr);
}

// The three calls that pass true build a selection of a, b and c. Dragging b, a member of that
// selection, is refused with the multiple-items status. d is outside the selection and is dragged
// alone.
TEST(ClipboardModelDrag, ARowOfAMultipleSelectionIsNotDraggedAnyOtherRowIs) {
    ModelHarness h;
    h.startOpen({{"a"}, {"b", 1}, {"c", 2}, {"d", 3}});
    for (const auto* text : {"a", "b", "c"}) h.model->moves().select(h.ids[text], true, false);
    EXPECT_EQ(h.model->transfer().dragData(h.ids["b"]), nullptr);
    EXPECT_EQ(h.model->status(), multipleMessage);
    const auto other = h.model->transfer().dragData(h.ids["d"]);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->text(), "d");
}

TEST(ClipboardModelDrag, AnImageDropsAsAFullSizePngLoadedOnceWhenAsked) {
    ModelHarness h;
    // The JPEG source must come out as a PNG at its full 1800×1200 size. The entry with two images
    // and the entry whose bytes don't decode test the refusals further down.
    h.seedImage("photo", 0, {imageBytes(1800, 1200, Qt::yellow, "JPEG")}, "public.jpeg");
    h.seedImage("pair", 1, {imageBytes(5, 5, Qt::red), imageBytes(6, 6, Qt::red)});
    h.seedImage("broken", 2, {bytesOf("no picture")});
    h.startOpen();
    StoreRunner runner(h);
    const auto data = h.model->transfer().dragData(h.ids["photo"]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->formats(), (QStringList{"image/png", "text/uri-list"}));
    const QImage dropped = imageOf(qtBytes(data->data("image/png")));
    EXPECT_EQ(dropped.size(), QSize(1800, 1200));
    // The four-byte PNG signature shows that the JPEG was re-encoded, not passed through as it
    // was.
    EXPECT_EQ(data->data("image/png").left(4), QByteArray("\x89PNG"));
    // A file manager gets the same PNG as a file in a private folder, kept until the next opening.
    const auto urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    const std::filesystem::path file = urls[0].toLocalFile().toStdString();
    EXPECT_EQ(file.filename(), "Clipboard image.png");
    EXPECT_EQ(imageOf(bytesOf(readFile(file))).size(), QSize(1800, 1200));
    // The drag file sits in a folder made directly under the harness's runtime directory. That
    // folder survives `close()` and is emptied by the next `open()`.
    ASSERT_TRUE(h.model->transfer().dragDirectory());
    EXPECT_EQ(h.model->transfer().dragDirectory()->parent_path(), h.runtime);
    h.model->close();
    EXPECT_TRUE(std::filesystem::exists(file));
    h.model->open(ClipboardModel::Mode::paste, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Settling lets the reopen's store work finish before the next drags read from it.
    h.settle();

    struct Case {
        const char* title;
        std::string status;
    };
    // The refused cases still get non-null drag data, but asking it for PNG returns nothing and
    // sets the status. The entry with two images gives the multiple-items status, and the entry
    // with undecodable bytes gives the invalid-content status.
    for (const auto& c : std::vector<Case>{{"pair", multipleMessage}, {"broken", invalidMessage}}) {
        SCOPED_TRACE(c.title);
        const auto refused = h.model->transfer().dragData(h.ids[c.title]);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->data("image/png").isEmpty());
        EXPECT_EQ(h.model->status(), c.status);
    }
    // Deleted after the drag began: the store's own message.
    const auto gone = h.model->transfer().dragData(h.ids["photo"]);
    // The entry is deleted after `dragData` but before the PNG is requested. This proves the store
    // is read at drop time, and the store's missing-item error becomes the status.
    h.store->store.deleteEntries({h.ids["photo"]});
    EXPECT_TRUE(gone->data("image/png").isEmpty());
    EXPECT_EQ(h.model->status(), std::string(ClipboardError::errorDescription(ClipboardError::Case::missingItem)));
}

TEST(ClipboardModelDrag, AFileDropsAsItsUrlWhileItIsStillThere) {
    ModelHarness h;
    // Only `kept` is written to disk. `moved` exists only as an entry, so its drop gives no URLs
    // and the unavailable-file status.
    const auto kept = h.folder.path() / "report.pdf";
    const auto moved = h.folder.path() / "moved.pdf";
    writeFile(kept, "x");
    h.seed({{kept.string(), 0, false, ClipboardKind::file}, {moved.string(), 1, false, ClipboardKind::file}});
    h.startOpen();
    StoreRunner runner(h);
    const auto data = h.model->transfer().dragData(h.ids[kept.string()]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(kept.string()))});
    const auto missing = h.model->transfer().dragData(h.ids[moved.string()]);
    EXPECT_TRUE(missing->urls().isEmpty());
    EXPECT_EQ(h.model->status(), unavailableMessage);
}

TEST(ClipboardModelDrag, ADropThatCannotWaitForTheStoreGetsNothing) {
    ModelHarness h;
    // With a zero wait and no StoreRunner, the drop's read gives up at once with the
    // too-long-to-load status. The final `settle` runs the store work that was left queued.
    h.dragReadTimeout = std::chrono::milliseconds(0);
    h.make();
    h.seedImage("photo", 0, {imageBytes(10, 10, Qt::red)});
    h.startOpen();
    // Nobody runs the store thread now.
    const auto data = h.model->transfer().dragData(h.ids["photo"]);
    EXPECT_TRUE(data->data("image/png").isEmpty());
    EXPECT_EQ(h.model->status(), std::string("This item took too long to load. Try dragging it again."));
    h.settle();
}

TEST(ClipboardExport, NamesAndSafeTitles) {
    const auto uuid = *Uuid::parse("3F9A1C7E-0000-4000-8000-000000000000");
    // The export name is "Clipboard-", then the index, then "-", then the UUID's first eight hex
    // digits, then ".png". Index 2 with 3F9A1C7E-… therefore gives Clipboard-2-3F9A1C7E.png.
    EXPECT_EQ(ClipboardExport::folderFileName(2, uuid), "Clipboard-2-3F9A1C7E.png");
    struct Case {
        std::string title;
        std::string name;
    };
    // Names are cut to 255 bytes without splitting a UTF-8 character. For example, 254 'y' bytes
    // plus the two-byte é make 256 bytes. The é cannot fit whole, so the result is the 254 'y'
    // bytes.
    const std::string long300(300, 'x');
    // 254 bytes and then a two-byte character that does not fit.
    const std::string split = std::string(254, 'y') + "é";
    // Slashes and NUL bytes are removed and leading dots are stripped, so "../../etc/passwd"
    // becomes "etcpasswd". A title left empty by this, such as "...", falls back to the given
    // default name.
    for (const auto& c : std::vector<Case>{{"Report 2024", "Report 2024"},
                                           {"a/b/c", "abc"},
                                           {std::string("nul\0led", 7), "nulled"},
                                           {".hidden", "hidden"},
                                           {"../../etc/passwd", "etcpasswd"},
                                           {"...", "Clipboard item"},
                                           {long300, std::string(255, 'x')},
                                           {split, std::string(254, 'y')}}) {
        // The trace shows only the first 20 characters, so the 300-byte title does not flood the
        // output.
        SCOPED_TRACE(c.title.substr(0, 20));
        EXPECT_EQ(ClipboardExport::safeFileName(c.title, "Clipboard item"), c.name);
    }
}

TEST(ClipboardModelExport, OneImageGoesToTheChosenFile) {
    ModelHarness h;
    h.seedImage("photo", 0, {imageBytes(640, 480, Qt::blue, "JPEG")}, "public.jpeg");
    h.startOpen();
    std::vector<bool> protection;
    // Records each protect call, so the test can check that protection switches on when the dialog
    // opens and off once the file is written.
    h.model->transfer().onProtect = [&](bool on) { protection.push_back(on); };
    h.model->actions().run(ClipboardAction::saveImage);
    h.settle();
    ASSERT_EQ(h.exportTargets, std::vector<ClipboardExport::Target>{ClipboardExport::Target::file});
    EXPECT_EQ(protection, std::vector<bool>{true});
    // The model stays busy while the dialog is open, until `pendingExport` answers it.
    EXPECT_TRUE(h.model->isBusy());
    const auto target = h.folder.path() / "mine.png";
    // An existing file at the chosen path is replaced by the exported PNG.
    writeFile(target, "an older file");
    h.pendingExport(target);
    h.settle();
    EXPECT_EQ(imageOf(bytesOf(readFile(target))).size(), QSize(640, 480));
    EXPECT_EQ(h.model->status(), std::string("Images saved."));
    EXPECT_EQ(protection, (std::vector<bool>{true, false}));
    EXPECT_FALSE(h.model->isBusy());
}

TEST(ClipboardModelExport, SeveralImagesGoToAFolderNumberedInSelectionOrder) {
    ModelHarness h;
    h.seedImage("one", 0, {imageBytes(11, 11, Qt::red)});
    // Two entries holding three images in total must produce three files in the chosen folder.
    h.seedImage("two", 1, {imageBytes(12, 12, Qt::green), imageBytes(13, 13, Qt::blue)});
    h.startOpen();
    h.model->moves().select(h.ids["one"], true, false);
    h.model->moves().select(h.ids["two"], true, false);
    h.model->transfer().exportSelection();
    h.settle();
    ASSERT_EQ(h.exportTargets, std::vector<ClipboardExport::Target>{ClipboardExport::Target::folder});
    const auto folder = h.folder.path() / "out";
    std::filesystem::create_directory(folder);
    h.pendingExport(folder);
    h.settle();
    std::map<std::string, QSize> written;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        written[file.path().filename().string()] = imageOf(bytesOf(readFile(file.path()))).size();
    ASSERT_EQ(written.size(), 3u);
    std::vector<QSize> sizes;
    for (const auto& [name, size] : written) {
        // All names match the template's length: a one-digit index plus an eight-character UUID
        // prefix.
        EXPECT_EQ(name.size(), std::string("Clipboard-1-12345678.png").size()) << name;
        sizes.push_back(size);
    }
    EXPECT_EQ(sizes, (std::vector<QSize>{{11, 11}, {12, 12}, {13, 13}}));
    EXPECT_EQ(h.model->status(), std::string("Images saved."));
}

// Selections that cannot export are refused before any dialog opens: text in the selection, an
// image entry with no images, or one whose image does not decode. They set the invalid-content
// status and make no protect calls. A cancelled dialog leaves the earlier status as it was, and an
// unwritable path gives a "Could not save" status.
TEST(ClipboardModelExport, FailuresBeforeTheDialogCancelAndWriteErrors) {
    struct Case {
        const char* name;
        std::function<void(ModelHarness&)> arrange;
        bool dialog;
        std::optional<std::string> status;
    };
    const std::vector<Case> cases{
        {"a text entry in the selection",
         [](ModelHarness& h) {
             h.model->moves().select(h.ids["photo"], true, false);
             h.model->moves().select(h.ids["words"], true, false);
         },
         false, invalidMessage},
        {"an image entry with no picture to save",
         [](ModelHarness& h) {
             h.seedImage("empty", 5, {});
             h.model->list().refresh();
             h.settle();
             h.model->moves().select(h.ids["empty"], false, false);
         },
         false, invalidMessage},
        {"an image that does not decode",
         [](ModelHarness& h) {
             h.seedImage("broken", 5, {bytesOf("nope")});
             h.model->list().refresh();
             h.settle();
             h.model->moves().select(h.ids["broken"], false, false);
         },
         false, invalidMessage},
        {"cancelled",
         [](ModelHarness& h) {
             h.model->moves().select(h.ids["photo"], false, false);
             h.pendingAnswer = std::nullopt;
         },
         true, std::string(ClipboardError::errorDescription(ClipboardError::Case::storage))},
        {"the file cannot be written",
         [](ModelHarness& h) {
             h.model->moves().select(h.ids["photo"], false, false);
             // The parent folder is never created, so writing x.png there fails.
             h.pendingAnswer = h.folder.path() / "no-such-folder" / "x.png";
         },
         true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelHarness h;
        h.seed({{"words"}});
        h.seedImage("photo", 1, {imageBytes(8, 8, Qt::red)});
        h.startOpen();
        std::vector<bool> protection;
        h.model->transfer().onProtect = [&](bool on) { protection.push_back(on); };
        c.arrange(h);
        // A message shown before, which a cancelled dialog leaves alone.
        h.store->failures[FailingStore::Op::search] = ClipboardError::Case::storage;
        h.model->list().refresh();
        h.settle();
        h.store->failures.clear();
        h.model->transfer().exportSelection();
        h.settle();
        // `exportTargets` fills only when a dialog was asked for. In the same way, `pendingExport`
        // below is set only then.
        EXPECT_EQ(!h.exportTargets.empty(), c.dialog);
        if (h.pendingExport) h.pendingExport(h.pendingAnswer);
        h.settle();
        if (c.status) {
            EXPECT_EQ(h.model->status(), c.status);
        } else {
            ASSERT_TRUE(h.model->status());
            EXPECT_TRUE(h.model->status()->starts_with("Could not save “x.png”")) << *h.model->status();
        }
        // Protection is switched on and off only around a dialog that was actually shown.
        EXPECT_EQ(protection, (c.dialog ? std::vector<bool>{true, false} : std::vector<bool>{}));
        EXPECT_FALSE(h.model->isBusy());
    }
}

} // namespace
} // namespace kivo::test
