#include "Kivo/Search/ResultRowContent.h"

#include "tests/KivoCore/Commands/RowTestSupport.h"

#include <gtest/gtest.h>

using namespace kivo;
using Kind = Command::Kind;

namespace {

Command fileRow(Kind kind, const std::string& path, std::optional<Command::FileDetail> detail,
                std::string commandDetail = "") {
    return Command("file." + path, path.substr(path.rfind('/') + 1), kind, "", std::move(commandDetail), "",
                   Command::Target::file(Url::fileURL(path, kind == Kind::folder)), std::move(detail));
}

Command plain(Kind kind, std::string detail, std::string shortcut = "") {
    return Command("x", "Title", kind, "", std::move(detail), std::move(shortcut), Command::Target::lockScreen(),
                   std::nullopt);
}

} // namespace

TEST(ResultRowContent, TheDetailLineByKindAndFileDetail) {
    struct Case {
        const char* name;
        Command command;
        bool showsDetail;
        QString detail;
        QString folder;
        QString suffix;
        QString tooltip;
    };
    const Case cases[] = {
        {"folderInHome", fileRow(Kind::folder, "/home/me/Projects", Command::FileDetail{"~", "", ""}), false, "", "~",
         "· Folder", "/home/me/Projects"},
        {"folderElsewhere", fileRow(Kind::folder, "/home/me/a/Projects", Command::FileDetail{"~/a", "", ""}), true, "",
         "~/a", "· Folder", "/home/me/a/Projects"},
        {"file", fileRow(Kind::file, "/home/me/a/n.txt", Command::FileDetail{"~/a", "2 KB", "Yesterday"}), true, "",
         "~/a", "· 2 KB · Yesterday", "/home/me/a/n.txt"},
        {"fileWithoutDetail", fileRow(Kind::file, "/tmp/x", std::nullopt, "/tmp"), true, "/tmp", "", "", "/tmp/x"},
        {"appWithDetail", plain(Kind::app, "Utilities"), true, "Utilities", "", "", ""},
        {"emptyDetailShowsTheKind", plain(Kind::capability, ""), true, "App Action", "", "", ""},
        {"settingWithoutDetail", plain(Kind::setting, ""), true, "Settings", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultRowContent content = ResultRowContent::make(ResultRow{c.command, std::nullopt, std::nullopt}, true);
        EXPECT_EQ(content.showsDetail, c.showsDetail);
        EXPECT_EQ(content.detail, c.detail);
        EXPECT_EQ(content.hasFileDetail, !c.folder.isEmpty());
        EXPECT_EQ(content.fileFolder, c.folder);
        EXPECT_EQ(content.fileSuffix, c.suffix);
        EXPECT_EQ(content.tooltip, c.tooltip);
    }
}

TEST(ResultRowContent, OnlyFilesFoldersAndClipboardEntriesCarryTheCopiedMarker) {
    for (Kind kind : {Kind::app, Kind::setting, Kind::action, Kind::menuItem, Kind::webSearch, Kind::capability,
                      Kind::settingRow, Kind::file, Kind::folder, Kind::clipboard}) {
        SCOPED_TRACE(std::string(rawValue(kind)));
        const bool copyable = kind == Kind::file || kind == Kind::folder || kind == Kind::clipboard;
        EXPECT_EQ(ResultRowContent::make(ResultRow{plain(kind, "d"), std::nullopt, std::nullopt}, true).hasCopiedMarker,
                  copyable);
    }
    EXPECT_EQ(ResultRowContent::copiedText(false), "Copied");
    EXPECT_EQ(ResultRowContent::copiedText(true), "Path copied");
}

TEST(ResultRowContent, TheShortcutShowsAsThisDesktopsKeycapsWhenShortcutsShow) {
    // The menu reader writes a GTK app's Ctrl+Shift+S as "⇧⌘S".
    const ResultRow row{plain(Kind::menuItem, "", "⇧⌘S"), std::nullopt, std::nullopt};
    EXPECT_EQ(ResultRowContent::make(row, true).keycaps, (QStringList{"Ctrl", "Shift", "S"}));
    EXPECT_TRUE(ResultRowContent::make(row, false).keycaps.isEmpty());

    // A function key is one cap, and so is a letter with a combining accent.
    const ResultRow function{plain(Kind::menuItem, "", "⌃F5"), std::nullopt, std::nullopt};
    EXPECT_EQ(ResultRowContent::make(function, true).keycaps, (QStringList{"Super", "F5"}));
    const ResultRow accented{plain(Kind::menuItem, "", "⌥e\u0301"), std::nullopt, std::nullopt};
    EXPECT_EQ(ResultRowContent::make(accented, true).keycaps, (QStringList{"Alt", QString::fromUtf8("e\u0301")}));
    EXPECT_TRUE(ResultRowContent::make(ResultRow{plain(Kind::app, ""), std::nullopt, std::nullopt}, true)
                    .keycaps.isEmpty());
}

TEST(ResultRowContent, AnActionThatStillNeedsAValueDimsItsTitle) {
    const ResultRowContent needsValue =
        ResultRowContent::make(ResultRow{rows::keepAwake(), std::nullopt, std::nullopt}, true);
    EXPECT_TRUE(needsValue.dimsTitle);
    EXPECT_EQ(needsValue.detail, "Action") << "no detail of its own: the kind's label";
    EXPECT_FALSE(ResultRowContent::make(ResultRow{rows::app("Mail"), std::nullopt, std::nullopt}, true).dimsTitle);
}
