/*
 * Tests ClipboardFrame's functions that decide what the clipboard view shows from a State: the
 * body content, the trailing item, the empty-list and loading texts, the notice line and whether
 * it warns. Each test is a table of cases checked in turn, printing the case on failure. States
 * use designated initializers, so unset fields keep their defaults. hasChosenRecording is only
 * ever set to false, and its default stands for recording the user chose.
 */
#include "Kivo/ClipboardView/ClipboardFrame.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using Content = ClipboardFrame::Content;
using Trailing = ClipboardFrame::Trailing;

TEST(ClipboardFrame, TheFirstRuleThatHoldsChoosesTheContentAndTheTrailingItem) {
    struct Case {
        const char* name;
        ClipboardFrame::State state;
        Content content;
        Trailing trailing;
    };
    // Readiness decides first: a view that is not ready is loading, whatever else holds. When
    // ready, shown entries give the history. Searching with none shown gives searching. Enabled
    // with nothing gives the empty list, and off with nothing gives onboarding. The filter
    // switcher trails whenever recording is on or entries exist, and a rename badge replaces it
    // while renaming.
    const std::vector<Case> cases{
        {"not ready, recording off", {.isReady = false}, Content::loading, Trailing::none},
        {"not ready, recording on", {.isReady = false, .isEnabled = true}, Content::loading, Trailing::filterSwitcher},
        {"recording off, nothing stored", {.isReady = true}, Content::onboarding, Trailing::none},
        {"recording off, entries stored",
         {.isReady = true, .totalCount = 3, .hasEntries = true}, Content::history, Trailing::filterSwitcher},
        {"recording on, nothing stored", {.isReady = true, .isEnabled = true}, Content::emptyList, Trailing::filterSwitcher},
        {"searching with nothing shown",
         {.isReady = true, .isEnabled = true, .totalCount = 3, .isSearching = true}, Content::searching,
         Trailing::filterSwitcher},
        {"searching over shown entries",
         {.isReady = true, .isEnabled = true, .totalCount = 3, .hasEntries = true, .isSearching = true},
         Content::history, Trailing::filterSwitcher},
        {"renaming",
         {.isReady = true, .isEnabled = true, .totalCount = 1, .hasEntries = true, .isRenaming = true},
         Content::history, Trailing::renameBadge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipboardFrame::content(c.state), c.content) << c.name;
        EXPECT_EQ(ClipboardFrame::trailing(c.state), c.trailing) << c.name;
    }
}

TEST(ClipboardFrame, EmptyListTextsFollowTheQueryAndTheFilter) {
    struct Case {
        const char* query;
        ClipboardFilter filter;
        ClipboardFrame::EmptyState text;
    };
    // With no query, the text names the filter; every filter except all and pinned shares the same
    // hint to change the filter. A query switches to the no-matches text and quotes the query
    // verbatim, so a query of spaces is not trimmed. The hint is added unless the filter is all.
    const std::vector<Case> cases{
        {"", ClipboardFilter::all,
         {"list.clipboard", "Nothing copied yet", "Copy text, a link, an image, or a file. It appears here."}},
        {"", ClipboardFilter::pinned,
         {"pin", "No pinned items", "Pin an item with Ctrl+P. Pinned items stay until you delete them."}},
        {"", ClipboardFilter::text, {"text.alignleft", "No text", "Press \u21E5 to change the filter."}},
        {"", ClipboardFilter::image, {"photo", "No images", "Press \u21E5 to change the filter."}},
        {"", ClipboardFilter::file, {"doc", "No files", "Press \u21E5 to change the filter."}},
        {"", ClipboardFilter::link, {"link", "No links", "Press \u21E5 to change the filter."}},
        {"abc", ClipboardFilter::all,
         {"magnifyingglass", "No matches", "Nothing in your history matches \u201C" "abc\u201D."}},
        {"abc", ClipboardFilter::link,
         {"magnifyingglass", "No matches", "No links match \u201C" "abc\u201D. Press \u21E5 to change the filter."}},
        {"abc", ClipboardFilter::pinned,
         {"magnifyingglass", "No matches", "No pinned match \u201C" "abc\u201D. Press \u21E5 to change the filter."}},
        {"  ", ClipboardFilter::all,
         {"magnifyingglass", "No matches", "Nothing in your history matches \u201C  \u201D."}},
    };
    // The query and filter identify a failing case, since these cases carry no names.
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardFrame::emptyList(c.query, c.filter), c.text) << c.query << " " << rawValue(c.filter);
}

TEST(ClipboardFrame, LoadingShowsTheStatusElseTheErrorThatStoppedTheStart) {
    // With neither a status nor a start error, the view shows the plain opening text with an empty
    // detail.
    EXPECT_EQ(ClipboardFrame::loading(std::nullopt, std::nullopt),
              (ClipboardFrame::EmptyState{"list.clipboard", "Opening history\u2026", ""}));
    // A status becomes the detail line.
    EXPECT_EQ(ClipboardFrame::loading("Disk full", std::nullopt).detail, "Disk full");
    // An opening cleared the status; the start error stays, so it never looks like loading.
    EXPECT_EQ(ClipboardFrame::loading(std::nullopt, "Disk full"),
              (ClipboardFrame::EmptyState{"list.clipboard", "History could not be opened", "Disk full"}));
    EXPECT_EQ(ClipboardFrame::loading("Newer", "Disk full").detail, "Newer");
}

TEST(ClipboardFrame, TheNoticeLineSaysWhatTheFooterHasNoRoomFor) {
    using Notice = ClipboardFrame::Notice;
    // The text for lost settings, compared whole with the notice.
    const std::string off(ClipboardFrame::recordingOffText);
    struct Case {
        const char* name;
        ClipboardFrame::State state;
        std::optional<Notice> notice;
    };
    // The order the table pins down: no notice while not ready. Then the file notice comes first,
    // then a status message, then the recordingOff reason. Last comes the lost-settings text,
    // shown when anything is stored (totalCount), even if no entry is shown. With lost settings
    // and nothing stored, the onboarding speaks instead. Being enabled again silences the
    // lost-settings line.
    const std::vector<Case> cases{
        {"nothing to say", {.isReady = true, .isEnabled = true, .totalCount = 2, .hasEntries = true}, std::nullopt},
        {"the loading state says it itself", {.isReady = false, .notice = "Kept."}, std::nullopt},
        {"where the old file went, over the onboarding", {.isReady = true, .notice = "Kept."},
         Notice{"info.circle", "Kept.", false}},
        {"why nothing is recorded",
         {.isReady = true, .isEnabled = true, .totalCount = 2, .hasEntries = true, .recordingOff = "Read only."},
         Notice{"pause.circle.fill", "Read only.", false}},
        {"the notice first", {.isReady = true, .totalCount = 2, .notice = "Kept.", .recordingOff = "Read only."},
         Notice{"info.circle", "Kept.", false}},
        {"what the last copy or action reported, read whole instead of cut in the footer",
         {.isReady = true, .isEnabled = true, .totalCount = 2, .hasEntries = true,
          .status = "This text of 1.6 MB is too large for the clipboard history (the limit is 1.0 MB)."},
         Notice{"info.circle", "This text of 1.6 MB is too large for the clipboard history (the limit is 1.0 MB).", false}},
        {"the file's notice before a message, a message before why nothing is recorded",
         {.isReady = true, .totalCount = 2, .notice = "Kept.", .status = "Full.", .recordingOff = "Read only."},
         Notice{"info.circle", "Kept.", false}},
        {"a message before why nothing is recorded",
         {.isReady = true, .totalCount = 2, .status = "Full.", .recordingOff = "Read only."},
         Notice{"info.circle", "Full.", false}},
        {"while loading the status is the body's", {.isReady = false, .status = "Opening."}, std::nullopt},
        {"settings lost, entries stored",
         {.isReady = true, .totalCount = 2, .hasEntries = true, .hasChosenRecording = false},
         Notice{"pause.circle.fill", off, true}},
        {"settings lost, entries stored, none matching a search",
         {.isReady = true, .totalCount = 2, .hasChosenRecording = false}, Notice{"pause.circle.fill", off, true}},
        {"settings lost, nothing stored: the onboarding offers it", {.isReady = true, .hasChosenRecording = false},
         std::nullopt},
        {"paused by the user", {.isReady = true, .totalCount = 2, .hasEntries = true}, std::nullopt},
        {"turned on again", {.isReady = true, .isEnabled = true, .totalCount = 2, .hasChosenRecording = false},
         std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ClipboardFrame::notice(c.state), c.notice) << c.name;
}

TEST(ClipboardFrame, TheNoticeLineWarnsOnlyWhenNothingIsRecorded) {
    struct Case {
        const char* name;
        ClipboardFrame::State state;
        bool warns;
    };
    // Only the reasons nothing gets recorded warn: read-only history or lost settings. A message
    // or the file notice does not.
    const std::vector<Case> cases{
        {"the history can only be read", {.isReady = true, .isEnabled = true, .recordingOff = "Read only."}, true},
        {"the settings were lost", {.isReady = true, .totalCount = 2, .hasChosenRecording = false}, true},
        {"a message", {.isReady = true, .isEnabled = true, .status = "Full."}, false},
        {"where the old file went", {.isReady = true, .isEnabled = true, .notice = "Kept."}, false},
    };
    for (const Case& c : cases) {
        const auto notice = ClipboardFrame::notice(c.state);
        // ASSERT ends the test before *notice is read when a case yields no notice.
        ASSERT_TRUE(notice) << c.name;
        EXPECT_EQ(ClipboardFrame::warns(*notice), c.warns) << c.name;
    }
}

} // namespace
} // namespace kivo
