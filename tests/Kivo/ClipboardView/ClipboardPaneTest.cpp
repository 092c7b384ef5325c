// The detail pane's decisions, the footer's hints and status, and the pin-change sequence.
#include "Kivo/ClipboardView/ClipboardDetail.h"
#include "Kivo/ClipboardView/ClipboardFooter.h"
#include "Kivo/ClipboardView/ClipboardPinSequencer.h"
#include "tests/Kivo/ClipboardView/ClipboardViewFixtures.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using namespace clipviewtest;

TEST(ClipboardDetailShows, CleanPreviewWinsThenFocusThenPlaceholderOnlyWithEntries) {
    using S = ClipboardDetail::Shows;
    EXPECT_EQ(ClipboardDetail::shows(true, true, true), S::cleanPreview);
    EXPECT_EQ(ClipboardDetail::shows(true, false, false), S::cleanPreview);
    EXPECT_EQ(ClipboardDetail::shows(false, true, true), S::entry);
    EXPECT_EQ(ClipboardDetail::shows(false, false, true), S::placeholder);
    EXPECT_EQ(ClipboardDetail::shows(false, false, false), S::nothing);
}

TEST(ClipboardDetailSummary, OnlyForTwoOrMoreAndImagesLeftOutOnlyWhenMixed) {
    EXPECT_EQ(ClipboardDetail::summary(0, true), std::nullopt);
    EXPECT_EQ(ClipboardDetail::summary(1, true), std::nullopt);
    EXPECT_EQ(ClipboardDetail::summary(2, false), "2 items, in the order of their numbers");
    EXPECT_EQ(ClipboardDetail::summary(3, true), "3 items, in the order of their numbers. Images are left out.");
}

TEST(ClipboardDetailCut, KeepsTheFirstTwentyThousandCharactersAsTheUserSeesThem) {
    const std::string long_ = std::string(20000, 'a') + "Z";
    EXPECT_EQ(ClipboardDetail::cut(long_), std::string(20000, 'a'));
    EXPECT_EQ(ClipboardDetail::cut(std::string(20000, 'b')), std::string(20000, 'b'));
    // An e with a combining acute is one character of three bytes; a family emoji one of many.
    std::string accents;
    for (int i = 0; i < 5; ++i) accents += "e\u0301";
    EXPECT_EQ(ClipboardDetail::cut(accents, 3), "e\u0301e\u0301e\u0301");
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    EXPECT_EQ(ClipboardDetail::cut(family + family + "x", 2), family + family);
    EXPECT_EQ(ClipboardDetail::characterCount(family + "é"), 2u);
}

ClipboardDetail::FactInputs inputs(bool forgetsTokens = true) {
    return {.forgetsTokens = forgetsTokens, .now = noon, .calendar = berlin(), .locale = Locale("en_US")};
}

std::vector<std::string> labels(const std::vector<ClipboardDetail::Fact>& facts) {
    std::vector<std::string> made;
    for (const auto& fact : facts) made.push_back(fact.label);
    return made;
}

TEST(ClipboardDetailFacts, RowsByKind) {
    using L = std::vector<std::string>;
    EXPECT_EQ(labels(ClipboardDetail::facts(entry("1", noon), inputs())), (L{"Source", "Type", "Length", "Copied"}));
    EXPECT_EQ(labels(ClipboardDetail::facts(entry("2", noon, false, ClipboardKind::link, "https://a.b"), inputs())),
              (L{"Source", "Type", "Length", "Copied"}));
    EXPECT_EQ(labels(ClipboardDetail::facts(entry("3", noon, false, ClipboardKind::image, ""), inputs())),
              (L{"Source", "Type", "Size", "Copied"}));
    const auto file = ClipboardDetail::facts(entry("4", noon, false, ClipboardKind::file, "/x"), inputs());
    EXPECT_EQ(labels(file), (L{"Source", "Type", "Copied"}));
    EXPECT_EQ(file[1].value, "File reference");
    EXPECT_EQ(file[0].value, "Unknown");
}

TEST(ClipboardDetailFacts, ValuesSourceLengthAndCopied) {
    ClipboardEntry text = entry("1", noon, false, ClipboardKind::text, "x", "org.kivo.Editor");
    text.sourceAppName = "Editor";
    const auto one = ClipboardDetail::facts(text, inputs());
    EXPECT_EQ(one[0], (ClipboardDetail::Fact{"Source", "Editor", "org.kivo.Editor"}));
    EXPECT_EQ(one[2].value, "1 characters");
    EXPECT_EQ(one[3].value.rfind("Today, ", 0), 0u) << one[3].value;
    text.text = std::string(12345, 'a');
    EXPECT_EQ(ClipboardDetail::facts(text, inputs())[2].value, "12,345 characters");
    EXPECT_EQ(ClipboardDetail::lengthText(12345, Locale("de_DE")), "12.345 characters");
    EXPECT_EQ(ClipboardDetail::sizeText(0, Locale("en_US")), "Zero bytes");
    EXPECT_NE(ClipboardDetail::sizeText(1'500'000, Locale("en_US")).find("1.5"), std::string::npos);
}

TEST(ClipboardDetailFacts, TokenRemovalOnlyWhileUnpinnedAndForgetting) {
    ClipboardEntry token = entry("1", noon);
    token.tags = {ClipboardTag{ClipboardTag::Key::category, "token"}};
    EXPECT_EQ(ClipboardDetail::facts(token, inputs()).back(), (ClipboardDetail::Fact{"Removed", "An hour after copying", ""}));
    EXPECT_EQ(ClipboardDetail::facts(token, inputs(false)).back().label, "Copied");
    token.isPinned = true;
    EXPECT_EQ(ClipboardDetail::facts(token, inputs()).back().label, "Copied");
}

using Footer = ClipboardFooter;
using State = Footer::State;

std::vector<std::string> hintLabels(const State& state) {
    std::vector<std::string> made;
    for (const auto& hint : Footer::hints(state)) made.push_back(hint.key + " " + hint.label + (hint.isEnabled ? "" : " (dim)"));
    return made;
}

TEST(ClipboardFooterHints, CasesInOrder) {
    using L = std::vector<std::string>;
    const State image{.focusedKind = ClipboardKind::image, .canQuickLook = true};
    struct Case {
        const char* name;
        State state;
        L hints;
    };
    const std::vector<Case> cases{
        {"A: off and empty", {.focusedKind = ClipboardKind::text, .isRenaming = true, .isEnabled = false},
         {"↵ Turn On"}},
        {"B: renaming", {.hasCleanPreview = true, .focusedKind = ClipboardKind::text, .isRenaming = true,
                         .totalCount = 3},
         {"↵ Save", "esc Cancel"}},
        {"C: clean preview", {.pastes = false, .hasCleanPreview = true, .selectionCount = 3, .totalCount = 3},
         {"↵ Copy Clean Text", "esc Back"}},
        {"D: no focus", {.totalCount = 3}, {}},
        {"E: image", image, {"↵ Paste", "space Preview", "⇧space Select", "⌘P Pin", "⌘R Rename", "⌘⌫ Delete"}},
        {"E: text, pinned, selected, browse",
         {.pastes = false, .selectionCount = 1, .focusedKind = ClipboardKind::text, .focusedIsPinned = true,
          .focusedIsSelected = true},
         {"↵ Copy", "⇧↵ Plain Text", "⇧space Deselect", "⌘P Unpin", "⌘R Rename", "⌘⌫ Delete"}},
        {"E: two selected", {.selectionCount = 2, .focusedKind = ClipboardKind::link},
         {"↵ Paste 2 Items", "⇧↵ Plain Text", "⇧space Select", "⌘P Pin", "⌘⌫ Delete"}},
        {"E: busy dims all but Quick Look",
         {.focusedKind = ClipboardKind::file, .isBusy = true, .canQuickLook = true},
         {"↵ Paste (dim)", "space Preview", "⇧space Select (dim)", "⌘P Pin (dim)", "⌘R Rename (dim)",
          "⌘⌫ Delete (dim)"}},
        {"recording off with history: hints as usual", {.focusedKind = ClipboardKind::image, .totalCount = 4,
                                                         .isEnabled = false},
         {"↵ Paste", "⇧space Select", "⌘P Pin", "⌘R Rename", "⌘⌫ Delete"}},
    };
    for (const Case& c : cases) EXPECT_EQ(hintLabels(c.state), c.hints) << c.name;
    EXPECT_FALSE(Footer::hints({.isEnabled = false})[0].isButton);
    EXPECT_EQ(Footer::hints(image)[1].command, Footer::Command::quickLook);
}

TEST(ClipboardFooterPrimaryLabel, ModeCleanTextAndCount) {
    EXPECT_EQ(Footer::primaryLabel({}), "Paste");
    EXPECT_EQ(Footer::primaryLabel({.pastes = false, .selectionCount = 4}), "Copy 4 Items");
    EXPECT_EQ(Footer::primaryLabel({.hasCleanPreview = true, .selectionCount = 4}), "Paste Clean Text");
    EXPECT_EQ(Footer::primaryLabel({.selectionCount = 1}), "Paste");
}

TEST(ClipboardFooterStatus, CasesOneToSix) {
    using K = Footer::StatusKind;
    using S = Footer::Status;
    struct Case {
        const char* name;
        State state;
        S status;
    };
    const std::vector<Case> cases{
        {"1: one copied outranks all", {.selectionCount = 2, .copiedCount = 1, .isEnabled = false},
         {K::copied, "Copied"}},
        {"1: several copied", {.copiedCount = 3}, {K::copied, "3 items copied"}},
        {"3: paused hides the count", {.selectionCount = 2, .totalCount = 9, .isEnabled = false},
         {K::paused, "Recording paused"}},
        {"a history that can only be read leaves the reason to the line above the list",
         {.totalCount = 9, .recordingOff = "Recording is off: the history can only be read."}, {K::count, "12,345 items"}},
        {"4: selected", {.selectionCount = 2, .totalCount = 9}, {K::selected, "2 selected"}},
        {"5: off and empty", {.isEnabled = false}, {K::none, ""}},
        {"6: one item", {.totalCount = 1}, {K::count, "1 item"}},
        {"6: many, grouped by the caller", {.totalCount = 12345}, {K::count, "12,345 items"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Footer::status(c.state, "12,345"), c.status) << c.name;
}

struct PinRecorder {
    std::vector<std::string> steps;
    std::vector<std::function<void()>> deferred;
    std::unique_ptr<ClipboardPinSequencer> make() {
        return std::make_unique<ClipboardPinSequencer>(ClipboardPinSequencer::Effects{
            .fade = [this](double opacity, double seconds, int revision) {
                steps.push_back("fade " + std::to_string(int(opacity)) + " " + std::to_string(int(seconds * 100)) +
                                " r" + std::to_string(revision));
            },
            .defer = [this](std::function<void()> work) { deferred.push_back(std::move(work)); },
            .revealFocusAtTop = [this] { steps.push_back("reveal"); },
            .snapshotChanged = [this] { steps.push_back("snapshot"); }});
    }
    void runDeferred() {
        auto work = std::move(deferred);
        deferred.clear();
        for (auto& step : work) step();
    }
};

TEST(ClipboardPinSequencer, FadesOutSwitchesRevealsAndFadesIn) {
    PinRecorder recorder;
    auto sequencer = recorder.make();
    const std::vector<ClipboardEntry> old{entry("1", noon)};
    sequencer->entriesChanged(old, 0, false);
    EXPECT_TRUE(recorder.steps.empty()) << "a change without a new pin revision only redraws";
    EXPECT_TRUE(sequencer->isCaughtUp(0));
    EXPECT_FALSE(sequencer->isCaughtUp(1));

    sequencer->entriesChanged(old, 1, false);
    EXPECT_TRUE(sequencer->isCaughtUp(1));
    ASSERT_TRUE(sequencer->snapshot());
    EXPECT_EQ(*sequencer->snapshot(), old);
    sequencer->fadeOutEnded(1);
    EXPECT_FALSE(sequencer->snapshot());
    recorder.runDeferred();
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"snapshot", "fade 0 9 r1", "snapshot", "reveal", "fade 1 16 r1"}));
    EXPECT_EQ(sequencer->opacity(), 1);
}

TEST(ClipboardPinSequencer, ASecondChangeSupersedesTheFirst) {
    PinRecorder recorder;
    auto sequencer = recorder.make();
    sequencer->entriesChanged({entry("1", noon)}, 1, false);
    sequencer->fadeOutEnded(1);  // queues the first fade-in
    sequencer->entriesChanged({entry("2", noon)}, 2, false);
    recorder.runDeferred();      // the first fade-in finds a newer revision
    sequencer->fadeOutEnded(1);  // a late end of the first fade-out as well
    EXPECT_TRUE(sequencer->snapshot()) << "the second change's old order stays until its own fade-out ends";
    sequencer->fadeOutEnded(2);
    recorder.runDeferred();
    EXPECT_EQ(std::count(recorder.steps.begin(), recorder.steps.end(), "reveal"), 1);
    EXPECT_EQ(recorder.steps.back(), "fade 1 16 r2");
}

TEST(ClipboardPinSequencer, ReducedMotionSwitchesAtOnceWithoutSnapshot) {
    PinRecorder recorder;
    auto sequencer = recorder.make();
    sequencer->entriesChanged({entry("1", noon)}, 3, true);
    EXPECT_FALSE(sequencer->snapshot());
    recorder.runDeferred();
    EXPECT_EQ(recorder.steps, (std::vector<std::string>{"reveal", "fade 1 0 r3"}));
}

} // namespace
} // namespace kivo
