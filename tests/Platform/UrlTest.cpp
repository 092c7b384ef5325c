/*
 * Checks the Url value type through examples. Parsing splits text into scheme, lowercased host,
 * port, path, query and fragment, or refuses the text. File URLs are built from plain paths and
 * give them back decoded. Path edits, dot-segment standardizing, percent encoding against an
 * allowed set, and equality and hashing by text are each pinned by cases.
 */
#include "Platform/Url.h"

#include <gtest/gtest.h>

using kivo::Url;

// The host comes back lowercased while the path keeps its case. A scheme with dots and a hyphen
// and no slashes after the colon still parses, and everything after the colon, query included, is
// its resource specifier.
TEST(Url, ParsesWebAddressesAndDeepLinks) {
    auto web = Url::parse("https://Example.com:8443/a/b.html?q=1#top");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->scheme(), "https");
    EXPECT_EQ(web->host(), "example.com");
    EXPECT_EQ(web->port(), 8443);
    EXPECT_EQ(web->path(), "/a/b.html");
    EXPECT_EQ(web->query(), "q=1");
    EXPECT_EQ(web->fragment(), "top");
    EXPECT_EQ(web->pathExtension(), "html");

    auto link = Url::parse("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme(), "x-apple.systempreferences");
    EXPECT_EQ(link->resourceSpecifier(), "com.apple.preference.security?Privacy_Accessibility");
}

TEST(Url, RejectsMalformedText) {
    // Each is refused for one reason: it is empty, has no scheme, has a space, has a scheme
    // starting with a digit, has a bad or cut-short percent escape, has a port that is not a
    // number, or has a raw non-ASCII letter.
    for (const char* bad : {"", "no scheme", "https://a b", "1http://x", "https://x/%zz", "https://x/%4", "https://h:port/",
                            "https://x/é"}) {
        EXPECT_FALSE(Url::parse(bad)) << bad;
    }
}

TEST(Url, FileUrlsEncodeAndDecodePaths) {
    // The second argument marks a folder: the text gains a trailing slash that path() drops again,
    // and the space is stored as %20.
    auto url = Url::fileURL("/Applications/Some App.app", true);
    EXPECT_EQ(url.string(), "file:///Applications/Some%20App.app/");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_TRUE(url.hasDirectoryPath());
    EXPECT_EQ(url.path(), "/Applications/Some App.app");
    EXPECT_EQ(url.lastPathComponent(), "Some App.app");
    EXPECT_EQ(url.pathExtension(), "app");
    EXPECT_EQ(url.deletingPathExtension().path(), "/Applications/Some App");
    EXPECT_EQ(url.deletingLastPathComponent().path(), "/Applications");
    EXPECT_EQ(url.appendingPathComponent("Contents").appendingPathComponent("Info.plist").path(),
              "/Applications/Some App.app/Contents/Info.plist");
    EXPECT_EQ(url.pathComponents(), (std::vector<std::string>{"/", "Applications", "Some App.app"}));
    // Percent, hash and question mark in a file path are escaped, not read as an escape, fragment
    // or query, so the path comes back unchanged.
    EXPECT_EQ(Url::fileURL("/tmp/50%#?.txt").path(), "/tmp/50%#?.txt");
}

TEST(Url, StandardizingResolvesDotSegments) {
    EXPECT_EQ(Url::fileURL("/a/./b/../c").standardized().path(), "/a/c");
    // A leading .. at the root is dropped rather than climbing above it. In the https case the
    // trailing .. leaves its slash, giving /a/.
    EXPECT_EQ(Url::fileURL("/../x").standardized().path(), "/x");
    EXPECT_EQ(Url::parse("https://h/a/b/..")->standardized().string(), "https://h/a/");
}

TEST(Url, PercentEncodingKeepsAllowedCharacters) {
    // With the unreserved set, the space, &, = and both UTF-8 bytes of é are escaped. The query
    // set keeps & as it is. A cut-short escape decodes to nothing.
    EXPECT_EQ(Url::percentEncoded("a b&c=é", Url::unreserved), "a%20b%26c%3D%C3%A9");
    EXPECT_EQ(Url::percentEncoded("a b&c", Url::queryAllowed), "a%20b&c");
    EXPECT_EQ(Url::percentDecoded("a%20b%C3%A9"), "a bé");
    EXPECT_FALSE(Url::percentDecoded("a%2"));
}

TEST(Url, EqualityAndHashFollowTheText) {
    EXPECT_EQ(Url::fileURL("/x"), *Url::parse("file:///x"));
    EXPECT_NE(Url::fileURL("/x"), Url::fileURL("/x", true));
    EXPECT_EQ(std::hash<Url>{}(Url::fileURL("/x")), std::hash<Url>{}(*Url::parse("file:///x")));
}

// The extension is found on the decoded last component but cut from the encoded text. So escapes
// before the dot, a trailing, doubled or escaped slash, and the query all survive, and a path that
// does not decode is cut as written.
TEST(Url, DeletingPathExtensionCutsTheSpellingThePathHas) {
    const struct {
        const char* name;
        const char* url;
        const char* expected;
    } rows[] = {
        {"Plain", "file:///a/b.txt", "file:///a/b"},
        {"EscapedExtension", "file:///a/b.%74xt", "file:///a/b"},
        {"EscapedDot", "file:///a/b%2Etxt", "file:///a/b"},
        {"EscapeBeforeTheDotKept", "file:///a/Caf%C3%A9.txt", "file:///a/Caf%C3%A9"},
        {"FolderKeepsItsSlash", "file:///a/b.app/", "file:///a/b/"},
        {"DoubledSlashKept", "file:///a/b.app//", "file:///a/b//"},
        {"EscapedSlashKept", "file:///a/b.app%2F/", "file:///a/b%2F/"},
        {"QueryKept", "https://example.com/a.html?x=1", "https://example.com/a?x=1"},
        {"UndecodablePathTakenAsWritten", "x:a.b[[", "x:a"},
        {"NoExtension", "file:///a/b", "file:///a/b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto url = Url::parse(row.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->deletingPathExtension().string(), row.expected);
    }
}
