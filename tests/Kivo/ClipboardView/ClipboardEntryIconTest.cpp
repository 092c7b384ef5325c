/*
 * Tests three parts of the clipboard icons. ClipboardEntryIcon::choose picks a look from an
 * entry's kind, text and source app, and from whether a thumbnail exists. ClipboardIcons caches
 * app and file lookups against a MemoryIconProvider that counts every lookup.
 * ClipboardIconImageProvider turns a chosen look into an image source and serves that source back.
 * Each test builds its own provider and cache, so the lookup counts start from zero.
 */
#include "Kivo/ClipboardView/ClipboardEntryIcon.h"
#include "Kivo/ClipboardView/ClipboardIconImageProvider.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/ClipboardView/ClipboardViewFixtures.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using namespace clipviewtest;
using Look = ClipboardEntryIcon::Look;

TEST(ClipboardEntryIcon, ChoosesThumbnailFileAppOrSymbol) {
    MemoryIconProvider provider;
    // Registers one app, so "org.example.editor" counts as installed and "org.example.gone" does
    // not.
    provider.setApplication("org.example.editor", "/usr/share/applications/editor.desktop");
    ClipboardIcons icons(provider);
    struct Case {
        const char* name;
        ClipboardKind kind;
        std::string text;
        std::string app;
        bool thumbnail;
        ClipboardEntryIcon icon;
    };
    // File text is a newline-separated list of paths. The expected icon takes the first non-empty
    // one; the case with a leading newline skips the blank line. With no path at all, it falls
    // back to the empty path, the generic data icon. A thumbnail only matters for files and
    // images: a link ignores it.
    const std::vector<Case> cases{
        {"image file with thumbnail: fit, no frame", ClipboardKind::file, "/tmp/a.png", "", true, {Look::thumbnailFit, ""}},
        {"file: the first path", ClipboardKind::file, "\n/tmp/a.txt\n/tmp/b.txt", "org.example.editor", false,
         {Look::file, "/tmp/a.txt"}},
        {"file without a path: generic data", ClipboardKind::file, "\n\n", "", false, {Look::file, ""}},
        {"empty file text: generic data", ClipboardKind::file, "", "", false, {Look::file, ""}},
        {"image with thumbnail: filled", ClipboardKind::image, "", "org.example.editor", true, {Look::thumbnailFill, ""}},
        {"image not loaded yet: the app", ClipboardKind::image, "", "org.example.editor", false,
         {Look::app, "org.example.editor"}},
        {"image not loaded, no app", ClipboardKind::image, "", "", false, {Look::symbol, "photo"}},
        {"text from an installed app", ClipboardKind::text, "hi", "org.example.editor", false,
         {Look::app, "org.example.editor"}},
        {"text from a removed app", ClipboardKind::text, "hi", "org.example.gone", false, {Look::symbol, "text.alignleft"}},
        {"text, no app", ClipboardKind::text, "hi", "", false, {Look::symbol, "text.alignleft"}},
        {"link, no app, thumbnail ignored", ClipboardKind::link, "https://a.b", "", true, {Look::symbol, "link"}},
    };
    // The table has no other identification, so each failure prints the case name.
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardEntryIcon::choose(entry("1", noon, false, c.kind, c.text, c.app), c.thumbnail, icons), c.icon)
            << c.name;
}

TEST(ClipboardIcons, AsksForAnAppOnceAndRemembersAMissing) {
    MemoryIconProvider provider;
    provider.setApplication("org.example.editor", "/apps/editor.desktop");
    ClipboardIcons icons(provider);
    // Three passes: only the first may reach the provider. Later passes must come from the cache,
    // including the remembered miss for the app that is gone.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_FALSE(icons.app("org.example.gone"));
        EXPECT_TRUE(icons.app("org.example.editor"));
    }
    EXPECT_EQ(provider.applicationLookups("org.example.gone"), 1u);
    EXPECT_EQ(provider.applicationLookups("org.example.editor"), 1u);
    // Finding the app also looked up its desktop file once, and repeated finds did not repeat that
    // lookup either.
    EXPECT_EQ(provider.fileLookups("/apps/editor.desktop"), 1u);
    // No app has an empty identifier; the provider is not asked.
    EXPECT_FALSE(icons.app(""));
    EXPECT_EQ(provider.applicationLookups(""), 0u);
}

TEST(ClipboardIcons, KeepsTheLast128FileIconsAndLooksUpADroppedOneAgain) {
    MemoryIconProvider provider;
    ClipboardIcons icons(provider);
    // Two rounds over exactly fileLimit paths. The second round is served wholly from the cache,
    // so only fileLimit lookups reach the provider.
    for (int round = 0; round < 2; ++round)
        for (int index = 0; index < ClipboardIcons::fileLimit; ++index) icons.file("/files/" + std::to_string(index));
    EXPECT_EQ(provider.fileLookups(), static_cast<std::size_t>(ClipboardIcons::fileLimit));

    // One path beyond the limit must push at least one earlier path out of the cache.
    icons.file("/files/one more");
    std::size_t again = 0;
    for (int index = 0; index < ClipboardIcons::fileLimit; ++index) {
        const std::string path = "/files/" + std::to_string(index);
        icons.file(path);
        // Each path was looked up once before, so any count above one means it was dropped and
        // fetched again. The test does not pin which path is dropped.
        again += provider.fileLookups(path) - 1;
    }
    EXPECT_GE(again, 1u);
    // The empty path is the generic data icon, cached like any other.
    icons.file("");
    icons.file("");
    EXPECT_EQ(provider.fileLookups(""), 1u);
}

TEST(ClipboardIconImageProvider, ServesWhatTheChoiceNames) {
    MemoryIconProvider provider;
    provider.setApplication("org.example.editor", "/apps/editor.desktop");
    ClipboardIcons icons(provider);
    const ClipboardEntry pictured = entry("7", noon, false, ClipboardKind::image);
    QImage thumbnail(8, 4, QImage::Format_ARGB32);
    thumbnail.fill(Qt::red);
    // The thumbnail callback returns an image only for the pictured entry's id; every other id has
    // none.
    ClipboardIconImageProvider images(icons, [&](const Uuid& id) -> std::optional<QImage> {
        if (id == pictured.id) return thumbnail;
        return std::nullopt;
    });
    const auto request = [&images](const QString& source) {
        const QString prefix = QStringLiteral("image://clipboardicon/");
        EXPECT_TRUE(source.startsWith(prefix)) << source.toStdString();
        QSize size;
        return images.requestImage(source.mid(prefix.size()), &size, QSize(16, 16));
    };

    EXPECT_EQ(request(ClipboardIconImageProvider::source({Look::thumbnailFill, ""}, pictured.id)), thumbnail);
    // A path with a space and a percent sign must survive being encoded into the source and
    // decoded again. The provider is then asked for exactly that path.
    const QString path = ClipboardIconImageProvider::source({Look::file, "/tmp/a b/c%.txt"}, pictured.id);
    EXPECT_FALSE(request(path).isNull());
    EXPECT_EQ(provider.fileLookups("/tmp/a b/c%.txt"), 1u);
    EXPECT_FALSE(request(ClipboardIconImageProvider::source({Look::app, "org.example.editor"}, pictured.id)).isNull());
    EXPECT_EQ(provider.applicationLookups("org.example.editor"), 1u);
    // A symbol look gets no image source from this provider.
    EXPECT_TRUE(ClipboardIconImageProvider::source({Look::symbol, "photo"}, pictured.id).isEmpty());
}

} // namespace
} // namespace kivo
