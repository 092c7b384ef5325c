/*
 * Checks the XDG autostart login item. Register writes a desktop entry with a quoted Exec line
 * into the autostart folder. Status reads that entry back as enabled, requiring approval, not
 * found or not registered, and unregister deletes it. Tests point XDG_CONFIG_HOME or the folder
 * argument at a temporary folder. The static execValue and execArguments are checked as the
 * writing and reading halves of the Exec quoting.
 */
#include "Platform/Linux/XdgAutostartLoginItems.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using kivo::LoginItemError;
using kivo::LoginItemStatus;
using kivo::XdgAutostartLoginItems;
using kivo::test::TempFolder;
using kivo::test::readFile;
using kivo::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME at a temporary folder for one test.
class ConfigHome {
public:
    // Saves any earlier value so the destructor can restore it, or unset the variable when there
    // was none, leaving later tests unaffected.
    explicit ConfigHome(const fs::path& path) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~ConfigHome() {
        if (old_) ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> old_;
};

// Returns the value of the first Exec key that follows a newline, so a key on the very first line
// is not seen. With no newline after it, end is npos and substr runs to the end of the text. An
// empty result means there is no such line.
std::string execLine(const std::string& entry) {
    const auto start = entry.find("\nExec=");
    if (start == std::string::npos) return {};
    const auto end = entry.find('\n', start + 1);
    return entry.substr(start + 6, end - start - 6);
}

// Writes a shell script and gives its owner read, write and execute, so status finds a runnable
// program at that path.
fs::path makeExecutable(const fs::path& path) {
    writeFile(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

} // namespace

TEST(XdgAutostartLoginItems, RegisterWritesAQuotedEntryThatReadsBackAsTheSameProgram) {
    struct Case {
        const char* name;
        std::string program;
        std::string exec;  // as the file must hold it
    };
    // The file holds two layers of escaping. Inside quotes, a double quote, backtick, dollar or
    // backslash gets a backslash. Then every backslash is doubled and a percent is doubled, so one
    // quote in the path becomes two backslashes and a quote.
    const Case cases[] = {
        {"plain", "/opt/kivo/kivo", R"("/opt/kivo/kivo")"},
        {"spaces", "/home/a b/My Apps/kivo", R"("/home/a b/My Apps/kivo")"},
        {"doubleQuote", R"(/tmp/k"i)", R"("/tmp/k\\"i")"},
        {"backtickAndDollar", "/tmp/`x`/$HOME", R"("/tmp/\\`x\\`/\\$HOME")"},
        {"backslash", R"(/tmp/a\b)", R"("/tmp/a\\\\b")"},
        {"percent", "/tmp/100%/kivo", R"("/tmp/100%%/kivo")"},
        {"singleQuoteAndSemicolon", "/tmp/it's;kivo", R"("/tmp/it's;kivo")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        ConfigHome config(home.path());
        // defaultFolder reads the variable set just above, so ConfigHome must be made first.
        XdgAutostartLoginItems items(XdgAutostartLoginItems::defaultFolder(), c.program, {});
        EXPECT_EQ(items.entryPath(), home / "autostart" / "dev.mervato.kivo.desktop");
        items.registerItem();
        const std::string entry = readFile(items.entryPath());
        EXPECT_TRUE(entry.starts_with("[Desktop Entry]\nType=Application\nName=Kivo\n"));
        EXPECT_EQ(execLine(entry), c.exec);
        EXPECT_EQ(XdgAutostartLoginItems::execArguments(execLine(entry)), std::vector<std::string>{c.program});
        struct stat info {};
        ASSERT_EQ(::stat(items.entryPath().c_str(), &info), 0);
        // Masking with 07777 keeps the special bits too, so the entry must be exactly 0644 with
        // none of them set.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(std::distance(fs::directory_iterator(home / "autostart"), {}), 1) << "no temporary file left";
    }
}

TEST(XdgAutostartLoginItems, ReadsTheStatusFromTheEntry) {
    TempFolder folder;
    const fs::path program = makeExecutable(folder / "bin" / "my kivo");
    XdgAutostartLoginItems items(folder / "autostart", program, {});
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    items.registerItem();
    EXPECT_EQ(items.status(), LoginItemStatus::enabled);

    struct Case {
        const char* name;
        std::string entry;
        LoginItemStatus status;
    };
    // exec is the line register itself would write for the program, so the status cases below
    // differ only in the keys around it.
    const std::string exec = "Exec=" + XdgAutostartLoginItems::execValue(program) + "\n";
    // Another tool may write a quote inside quotes with one backslash, not as a string escape.
    makeExecutable(folder / "bin" / "my\"kivo");
    const std::string handWritten = "Exec=\"" + (folder / "bin").string() + "/my\\\"kivo\"\n";
    // Every case overwrites the same entry file. Hidden, or the desktop-specific disabled key, in
    // the main group asks for approval, while Hidden in another group is ignored. A missing
    // program, an unparseable Exec or no Exec at all is not found. A bare command name counts as
    // enabled.
    const Case cases[] = {
        {"quoteEscapedOnce", "[Desktop Entry]\n" + handWritten, LoginItemStatus::enabled},
        {"hidden", "[Desktop Entry]\nType=Application\n" + exec + "Hidden=true\n", LoginItemStatus::requiresApproval},
        {"gnomeDisabled", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n",
         LoginItemStatus::requiresApproval},
        {"hiddenInAnotherGroup", "[Desktop Entry]\n" + exec + "[Desktop Action x]\nHidden=true\n",
         LoginItemStatus::enabled},
        {"missingProgram", "[Desktop Entry]\nExec=\"/nonexistent/kivo\"\n", LoginItemStatus::notFound},
        {"programOnThePath", "[Desktop Entry]\nExec=sh -c true\n", LoginItemStatus::enabled},
        {"noExec", "[Desktop Entry]\nType=Application\n", LoginItemStatus::notFound},
        {"unterminatedQuote", "[Desktop Entry]\nExec=\"/bin/sh\n", LoginItemStatus::notFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(items.entryPath(), c.entry);
        EXPECT_EQ(items.status(), c.status);
    }
}

TEST(XdgAutostartLoginItems, UnregisterRemovesTheEntryAndAMissingOneIsNoFailure) {
    TempFolder folder;
    XdgAutostartLoginItems items(folder / "autostart", makeExecutable(folder / "kivo"), {});
    items.registerItem();
    items.unregisterItem();
    EXPECT_FALSE(fs::exists(items.entryPath()));
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
    EXPECT_NO_THROW(items.unregisterItem());
}

TEST(XdgAutostartLoginItems, AFolderThatCannotBeMadeFailsWithAMessageAndLeavesNothing) {
    TempFolder folder;
    // A plain file stands where a folder on the way must be made, so creating the autostart folder
    // fails with the system's Not a directory text.
    writeFile(folder / "config", "a file where the folder should be");
    XdgAutostartLoginItems items(folder / "config" / "autostart", "/opt/kivo", {});
    try {
        items.registerItem();
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        EXPECT_NE(error.message().find("autostart folder"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("Not a directory"), std::string::npos) << error.message();
    }
    // Nothing was written, so the failed register leaves the item unregistered.
    EXPECT_EQ(items.status(), LoginItemStatus::notRegistered);
}

TEST(XdgAutostartLoginItems, OpeningTheSettingsShowsTheAutostartFolder) {
    std::optional<fs::path> opened;
    // The injected opener receives the folder path, so the test sees it without a desktop.
    XdgAutostartLoginItems items("/home/u/.config/autostart", "/opt/kivo", [&](const fs::path& p) { opened = p; });
    items.openSystemSettingsLoginItems();
    EXPECT_EQ(opened, fs::path("/home/u/.config/autostart"));
}

TEST(XdgAutostartLoginItems, MalformedExecValuesAreRefused) {
    // Refused: an unterminated quote, a backslash before a letter that quoting does not escape, a
    // percent not doubled, and a trailing lone backslash. Quoted and bare words split into
    // separate arguments.
    for (const char* value : {R"("a)", R"("a\\qb")", R"("50%")", "a\\"})
        EXPECT_EQ(XdgAutostartLoginItems::execArguments(value), std::nullopt) << value;
    EXPECT_EQ(XdgAutostartLoginItems::execArguments(R"(env "A B" c)"), (std::vector<std::string>{"env", "A B", "c"}));
}
