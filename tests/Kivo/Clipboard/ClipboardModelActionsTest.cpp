/*
 * Tests of the controller's action layer: which actions a row offers for its kind and the current
 * selection, how titles, symbols and shortcuts read, which file entries count as media, and when
 * `run` refuses to start. Each model test seeds a harness, drives the selection through `moves()`,
 * and settles the held queues before checking the result.
 */
#include "ClipboardModelHarness.h"

namespace kivo::test {
namespace {

using A = ClipboardAction;

TEST(ClipboardModelActions, RowsOfferWhatTheirKindsAndTheSelectionAllow) {
    ModelHarness h;
    // Seeds go from oldest to newest, one second apart, so the three text rows come before the two
    // file rows in copy time.
    h.startOpen({{"one"}, {"two", 1}, {"three", 2}, {"/pics/a.png", 3, false, ClipboardKind::file},
                 {"/pics/b.png", 4, false, ClipboardKind::file}});
    // Uses `at`, so a mistyped text fails the test instead of quietly inserting an empty id.
    const auto id = [&](const char* text) { return h.ids.at(text); };

    // Alone, a text row can be renamed but not previewed.
    EXPECT_EQ(h.model->actions().offered(id("one")),
              (std::vector<A>{A::paste, A::pastePlain, A::copy, A::pin, A::rename, A::cleanText, A::selectAll, A::remove}));
    // The second `true` adds each row to the selection, as a command-click does, so the three text
    // rows form one selection.
    for (const char* t : {"one", "two", "three"}) h.model->moves().select(id(t), true, false);
    // Inside a selection the row speaks for all three; outside it for itself.
    EXPECT_EQ(h.model->actions().offered(id("two")),
              (std::vector<A>{A::paste, A::pastePlain, A::copy, A::pin, A::cleanText, A::selectAll, A::remove}));
    // The file row is outside that selection, so it is judged alone: it offers preview, but no
    // plain-text actions.
    EXPECT_EQ(h.model->actions().offered(id("/pics/a.png")),
              (std::vector<A>{A::paste, A::copy, A::preview, A::pin, A::rename, A::selectAll, A::remove}));
    // Adding a file to the selection mixes the kinds, so the next query sees text and a file
    // together.
    h.model->moves().select(id("/pics/a.png"), true, false);
    // A file in the mix: no plain-text actions, no rename, and saving images needs images only.
    EXPECT_EQ(h.model->actions().offered(id("one")), (std::vector<A>{A::paste, A::copy, A::pin, A::selectAll, A::remove}));
    EXPECT_FALSE(h.model->actions().leavesOutImages());
}

TEST(ClipboardModelActions, TitlesCarryTheCountWhereItMatters) {
    struct Case {
        A action;
        int count;
        bool pinned;
        const char* title;
    };
    // A count of 1 keeps the title singular. A pinned state turns `pin` into "Unpin" whatever the
    // count. `pastePlain` never shows its count.
    const std::vector<Case> cases{
        {A::paste, 1, false, "Paste"},
        {A::paste, 3, false, "Paste 3 Items"},
        {A::copy, 3, false, "Copy 3 Items"},
        {A::copy, 1000, false, "Copy 1000 Items"},
        {A::remove, 1, false, "Delete from History"},
        {A::remove, 3, false, "Delete 3 Items from History"},
        {A::saveImage, 1, false, "Save Image\u2026"},
        {A::saveImage, 2, false, "Save Images\u2026"},
        {A::pin, 3, true, "Unpin"},
        {A::pin, 3, false, "Pin"},
        {A::pastePlain, 5, false, "Paste as Plain Text"},
    };
    // `title` takes the pinned flag separately, because the same action reads differently for a
    // pinned selection.
    for (const auto& c : cases) EXPECT_EQ(title(c.action, c.count, c.pinned), c.title);
    EXPECT_EQ(symbol(A::remove), "trash");
    EXPECT_EQ(shortcut(A::cleanText), "Shift-Command-C");
}

TEST(ClipboardModelActions, MediaAreImagesAndFilesThatAreAllImagesPdfsAudioOrVideo) {
    // Builds a file entry whose text is the newline-separated path list that `isMedia` inspects.
    const auto file = [](std::string text) {
        return ClipboardEntry(Uuid::random(), "f", std::move(text), ClipboardKind::file, "", "", {}, false, 0, {});
    };
    // Every listed path must be media, and blank lines are skipped. Extensions match without
    // regard to case, as in "PDF", and only the last one counts, as in "archive.tar.png". A bare
    // ".png" name, a name with no extension, or a dot in a folder name never counts. An empty or
    // all-blank list is not media.
    const std::vector<std::pair<std::string, bool>> files{
        {"/a/pic.png\n/a/doc.PDF", true},
        {"/a/pic.png\n/a/doc.pdf\n/a/notes.txt", false},
        {"", false},
        {"\n\n", false},
        {"/a/Makefile", false},
        {"/a/song.mp3\n\n/a/clip.mov", true},
        {"/a/.png", false},
        {"/a/one.jpg\n/a/two.jpg\n/a/three.jpg\n/a/notes.txt", false},
        {"/a/photos.d/readme", false},
        {"/a/archive.tar.png", true},
    };
    for (const auto& [text, media] : files) EXPECT_EQ(ClipboardModelQuickLook::isMedia(file(text)), media) << text;
    // For image and link entries the kind alone decides: an image with empty text is media, a link
    // is not.
    auto image = file("");
    image.kind = ClipboardKind::image;
    EXPECT_TRUE(ClipboardModelQuickLook::isMedia(image));
    image.kind = ClipboardKind::link;
    EXPECT_FALSE(ClipboardModelQuickLook::isMedia(image));
}

TEST(ClipboardModelActions, RunRefusesWhileBusyRenamingOrWithNothingSelected) {
    ModelHarness h;
    h.startOpen({{"one"}, {"two", 1}});
    // The second run arrives while the first copy is still held on the queue, so only one payload
    // reaches `copied`.
    h.model->actions().run(A::copy);
    h.model->actions().run(A::copy);  // still busy with the first
    h.settle();
    EXPECT_EQ(h.copied.size(), 1u);

    // Renaming starts here; while it is open, `selectAll` is refused and the selection stays
    // empty.
    h.model->actions().run(A::rename);
    ASSERT_TRUE(h.model->renaming().isRenaming());
    h.model->actions().run(A::selectAll);
    EXPECT_TRUE(h.model->selecting().ids().empty());
    h.model->renaming().commit();
    h.settle();

    // With two rows selected, rename needs exactly one, so it does not start.
    h.model->moves().selectAll();
    h.model->actions().run(A::rename);  // two selected
    EXPECT_FALSE(h.model->renaming().isRenaming());

    // A query that matches nothing empties the list. After that, `selectAll` finds nothing to
    // select and queues no store work.
    h.model->list().setQuery("nothing at all");
    h.settle();
    h.model->moves().clearSelection();
    h.model->actions().run(A::selectAll);
    EXPECT_TRUE(h.model->selecting().ids().empty());
    EXPECT_EQ(h.storeThread.pendingCount(), 0u);
}

} // namespace
} // namespace kivo::test
