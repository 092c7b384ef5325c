/*
 * Tests how the clipboard model uses entries through its uses part and the copy and paste actions,
 * with ModelHarness recording what reaches the clipboard (`copied`), the paste callback (`pasted`)
 * and whether each use counted as pasting (`interactions`). A copy joins the selected texts with
 * the current separator in selection order, does the joining as background work, and marks the
 * copied ids for 1.5 s on the harness's scheduler. Failures end up in `status()`. The launcher
 * side offers strong matches and uses single entries without changing the history's status, busy
 * state or copied mark.
 */
#include "ClipboardModelHarness.h"

namespace kivo::test {
namespace {

std::optional<std::string> textOf(const ClipboardPayload& payload) { return payload.plainText(); }

TEST(ClipboardModelUse, CopyingCombinesTheSelectionInOrderAndMarksItForAMoment) {
    ModelHarness h;
    // With " | " as the separator, selecting B and then A must copy "B | A".
    h.settings.currentSeparator = " | ";
    h.startOpen({{"A"}, {"B", 1}, {"C", 2}});
    h.model->moves().select(h.ids["B"], true, false);
    h.model->moves().select(h.ids["A"], true, false);
    h.model->actions().run(ClipboardAction::copy);
    // Combining waits off the main thread like the store does.
    h.storeThread.runAll();
    h.main.drain();
    EXPECT_EQ(h.executor.pendingCount(), 1u);
    EXPECT_TRUE(h.copied.empty());
    h.settle();
    ASSERT_EQ(h.copied.size(), 1u);
    EXPECT_EQ(textOf(h.copied[0]), "B | A");
    EXPECT_EQ(h.model->uses().copiedIDs(), h.idsOf({"B", "A"}));
    // A copy records one interaction with false. A paste records true.
    EXPECT_EQ(h.interactions, std::vector<bool>{false});
    EXPECT_FALSE(h.model->isBusy());

    // A second copy a second later restarts the mark's 1.5 s.
    h.scheduler.advance(Seconds(1));
    h.model->moves().clearSelection();
    h.model->moves().select(h.ids["C"], false, false);
    h.model->actions().run(ClipboardAction::copy);
    h.settle();
    EXPECT_EQ(h.model->uses().copiedIDs(), h.idsOf({"C"}));
    h.scheduler.advance(Seconds(1.4));
    EXPECT_EQ(h.model->uses().copiedIDs(), h.idsOf({"C"}));
    h.scheduler.advance(Seconds(0.1));
    EXPECT_TRUE(h.model->uses().copiedIDs().empty());
}

TEST(ClipboardModelUse, PastingHandsThePayloadAndTheTargetToThePasteCallback) {
    ModelHarness h;
    h.startOpen({{"A"}, {"B", 1}});
    h.pasteAnswer = "Copied. Switch to the destination app and press Ctrl+V.";
    h.model->actions().run(ClipboardAction::paste);  // the focused newest entry
    h.settle();
    ASSERT_EQ(h.pasted.size(), 1u);
    EXPECT_EQ(textOf(h.pasted[0].payload), "B");
    ASSERT_TRUE(h.pasted[0].into);
    // The target application handed to the paste callback comes from the harness's frontmost
    // application.
    EXPECT_EQ(h.pasted[0].into->bundleIdentifier, "org.example.editor");
    EXPECT_EQ(h.interactions, std::vector<bool>{true});
    // The string returned by the paste callback becomes the status. When the callback returns
    // nothing, the status is cleared.
    EXPECT_EQ(h.model->status(), h.pasteAnswer);
    // Pastes never set the copied mark.
    EXPECT_TRUE(h.model->uses().copiedIDs().empty());
    h.pasteAnswer.reset();
    h.model->actions().run(ClipboardAction::paste);
    h.settle();
    EXPECT_EQ(h.model->status(), std::nullopt);
}

TEST(ClipboardModelUse, FailuresBecomeTheStatusLine) {
    struct Case {
        const char* name;
        std::function<void(ModelHarness&)> arrange;
        std::string status;
    };
    // Three failures, each turned into its own status. Deleting the entry gives missing-item. A
    // file path that was never written gives unavailable-file. A clipboard write refused by
    // `copyWorks` gives the copy message. None of them copies anything or counts as an
    // interaction.
    const std::vector<Case> cases{
        {"entry gone meanwhile", [](ModelHarness& h) { h.store->store.deleteEntries({h.ids["/tmp/kivo-missing-file"]}); },
         std::string(ClipboardError::errorDescription(ClipboardError::Case::missingItem))},
        {"file moved away", [](ModelHarness&) {},
         std::string(ClipboardError::errorDescription(ClipboardError::Case::unavailableFile))},
        {"clipboard refused", [](ModelHarness& h) { h.copyWorks = false; }, "Could not copy the selection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModelHarness h;
        const auto kept = h.folder.path() / "kept.txt";
        writeFile(kept, "x");
        // Only the refused case points at a file that exists. The other two cases fail before the
        // clipboard is reached.
        const bool refused = std::string(c.name) == "clipboard refused";
        h.startOpen({{refused ? kept.string() : "/tmp/kivo-missing-file", 0, false, ClipboardKind::file}});
        c.arrange(h);
        h.model->actions().run(ClipboardAction::copy);
        h.settle();
        EXPECT_TRUE(h.copied.empty());
        EXPECT_EQ(h.model->status(), c.status);
        EXPECT_FALSE(h.model->isBusy());
        EXPECT_TRUE(h.interactions.empty());
    }
}

TEST(ClipboardModelUse, TheLauncherGetsStrongMatchesButNeverTokens) {
    ModelHarness h;
    // The second entry's last field marks it as token-like. The store still matches it, but the
    // launcher must never be offered it.
    h.startOpen({{"meeting notes for friday"}, {"sk_live_secret token value", 1, false, ClipboardKind::text, true}});
    // The nested optional tells "callback never called" apart from "called with no entry", and the
    // first `EXPECT` checks that the callback did run.
    const auto match = [&](const std::string& query) {
        std::optional<std::optional<ClipboardEntry>> answer;
        h.model->uses().launcherMatch(query, [&](std::optional<ClipboardEntry> entry) { answer = std::move(entry); });
        h.settle();
        EXPECT_TRUE(answer.has_value()) << query;
        return answer.value_or(std::nullopt);
    };
    // The query's capital M still matches, so strong matching here ignores letter case.
    auto found = match("Meeting friday");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, h.ids["meeting notes for friday"]);
    // The store finds the secret-looking copy; the launcher is never offered it.
    ASSERT_TRUE(h.store->store.strongMatch("secret token value"));
    EXPECT_EQ(match("secret token value"), std::nullopt);
    // A failing store makes the launcher get no match, instead of an error.
    h.store->failures[FailingStore::Op::strongMatch] = ClipboardError::Case::storage;
    EXPECT_EQ(match("meeting friday"), std::nullopt);
}

TEST(ClipboardModelUse, TheLauncherPastesOrCopiesOneEntryWithoutTouchingTheHistoryState) {
    ModelHarness h;
    // Before the store is open.
    std::optional<std::optional<std::string>> early;
    // Before the store is open, `use` answers at once with the not-open message.
    h.model->uses().use(Uuid::random(), true, std::nullopt, [&](std::optional<std::string> m) { early = m; });
    EXPECT_EQ(early, std::optional<std::optional<std::string>>(std::string("Clipboard history is not open yet.")));

    h.model->recording().start(std::nullopt, true);
    h.seed({});
    h.settle();
    // The entry is saved to the store directly and its id is found by search, so the model's list
    // is never involved.
    h.store->store.save(ClipboardEntry(Uuid::random(), "T", "hello", ClipboardKind::text, "", "", {}, false, 0, {}),
                        ClipboardPayload::text("hello"), {}, roomyLimits(), {});
    const Uuid id = h.store->store.search("hello", ClipboardFilter::all, 1).at(0).id;
    const RunningApplication editor{"org.example.editor", "Editor", 42, {}, true};

    std::vector<std::optional<std::string>> replies;
    const auto reply = [&](std::optional<std::string> m) { replies.push_back(std::move(m)); };
    // The four uses give, in order: a paste into the editor (the callback's answer), a copy while
    // copying fails, a copy that works (no message), and an unknown id (missing-item). Only the
    // paste and the copy that worked are interactions. The copied mark, status and busy state all
    // stay untouched.
    h.pasteAnswer = "Copied. Paste was cancelled because Kivo reopened.";
    h.model->uses().use(id, true, editor, reply);
    h.settle();
    h.copyWorks = false;
    h.model->uses().use(id, false, std::nullopt, reply);
    h.settle();
    h.copyWorks = true;
    h.model->uses().use(id, false, std::nullopt, reply);
    h.settle();
    h.model->uses().use(Uuid::random(), false, std::nullopt, reply);
    h.settle();
    EXPECT_EQ(replies, (std::vector<std::optional<std::string>>{
                           h.pasteAnswer, std::string("Could not copy the selected content."), std::nullopt,
                           std::string(ClipboardError::errorDescription(ClipboardError::Case::missingItem))}));
    ASSERT_EQ(h.pasted.size(), 1u);
    EXPECT_EQ(h.pasted[0].into, editor);
    EXPECT_EQ(h.interactions, (std::vector<bool>{true, false}));
    EXPECT_TRUE(h.model->uses().copiedIDs().empty());
    EXPECT_EQ(h.model->status(), std::nullopt);
    EXPECT_FALSE(h.model->isBusy());
}

} // namespace
} // namespace kivo::test
