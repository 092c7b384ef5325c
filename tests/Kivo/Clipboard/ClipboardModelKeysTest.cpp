/*
 * Table-driven test of how the clipboard model maps each Qt key press to an action. Every case
 * gets a fresh harness, opened with five text entries or none, then runs its arrange step. One key
 * press is converted through KeyEvent::fromQt and passed to keys().handle, and the test checks the
 * returned flag. Pending work is settled and then the case's own check runs. A false flag means
 * the model leaves the key to the search field or the panel, and the helper lambdas below build
 * the arrange and check steps that cases share.
 */
#include "ClipboardModelHarness.h"
#include "ImageBytes.h"

#include <QKeyEvent>

namespace kivo::test {
namespace {

// The list shows these with "e" at the top, so the focus starts on "e", row two is "d" and there
// is no row nine.
const std::vector<Seed> fiveTexts{{"a"}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}};

TEST(ClipboardModelKeys, EveryKeyOfTheHistoryFromQtToItsAction) {
    using M = Qt::KeyboardModifiers;
    const M none = Qt::NoModifier, shift = Qt::ShiftModifier, command = Qt::ControlModifier,
            control = Qt::MetaModifier, option = Qt::AltModifier;
    // One key press: handled is the expected return of handle(), and arrange runs before the press
    // while check runs after settling.
    struct Case {
        const char* name;
        int key;
        M modifiers;
        bool handled;
        std::function<void(ModelHarness&)> arrange;
        std::function<void(ModelHarness&)> check;
        // Defaults to false so most cases start with fiveTexts; true starts the history with no
        // entries.
        bool empty = false;
    };
    const auto nothing = [](ModelHarness&) {};
    // Compares the focused entry with the id the harness recorded for that text when it was
    // seeded.
    const auto focusIs = [](std::string text) {
        return [text](ModelHarness& h) { EXPECT_EQ(h.model->selecting().focusedID(), h.ids[text]); };
    };
    const auto pasted = [](std::string text) {
        return [text](ModelHarness& h) {
            // Stops this check when the count is not one, so pasted[0] below is only read when it
            // exists.
            ASSERT_EQ(h.pasted.size(), 1u);
            EXPECT_EQ(h.pasted[0].payload.plainText(), text);
        };
    };
    // Adds an image entry and refreshes, settling each time so the list holds it before it is
    // selected as the focus.
    const auto image = [](ModelHarness& h) {
        h.seedImage("picture", 10, {imageBytes(20, 20, Qt::red)});
        h.model->list().refresh();
        h.settle();
        h.model->moves().select(h.ids["picture"], false, false);
        h.settle();
    };
    const auto quickLookOpen = [](bool open) {
        return [open](ModelHarness& h) { EXPECT_EQ(h.model->quickLook().isOpen(), open); };
    };
    const auto filterIs = [](ClipboardFilter filter) {
        return [filter](ModelHarness& h) { EXPECT_EQ(h.model->list().filter(), filter); };
    };
    // A non-empty query puts the model in typing mode, where space and similar keys belong to the
    // field.
    const auto typing = [](ModelHarness& h) {
        h.model->list().setQuery("e");
        h.settle();
    };
    const std::vector<Case> cases{
        {"space opens Quick Look on an image", Qt::Key_Space, none, true, image, quickLookOpen(true)},
        {"space on a text entry does nothing", Qt::Key_Space, none, true, nothing, quickLookOpen(false)},
        {"space while typing a query is typed", Qt::Key_Space, none, false, typing, quickLookOpen(false)},
        {"space after an arrow press toggles", Qt::Key_Space, none, true,
         [&](ModelHarness& h) {
             // Image, then a query, then a query that keeps only the image, then an arrow move;
             // the case expects space to open Quick Look again despite the query.
             image(h);
             typing(h);
             h.model->list().setQuery("picture");
             h.settle();
             h.model->moves().move(0, false);
         },
         quickLookOpen(true)},
        {"shift-space toggles the focus into the selection", Qt::Key_Space, shift, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->selecting().ids(), h.idsOf({"e"})); }},
        {"control-space toggles too", Qt::Key_Space, control, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->selecting().ids(), h.idsOf({"e"})); }},
        {"shift-space without a focus", Qt::Key_Space, shift, true, nothing,
         [](ModelHarness& h) { EXPECT_TRUE(h.model->selecting().ids().empty()); }, true},
        {"option-space", Qt::Key_Space, option, false, nothing, nothing},
        {"down", Qt::Key_Down, none, true, nothing, focusIs("d")},
        {"up at the top stays", Qt::Key_Up, none, true, nothing, focusIs("e")},
        {"shift-down extends", Qt::Key_Down, shift, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->selecting().ids(), h.idsOf({"e", "d"})); }},
        {"command-down", Qt::Key_Down, command, false, nothing, focusIs("e")},
        {"arrows on an empty list", Qt::Key_Down, none, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->selecting().focusedID(), std::nullopt); }, true},
        {"command-c copies", Qt::Key_C, command, true, nothing,
         [](ModelHarness& h) {
             ASSERT_EQ(h.copied.size(), 1u);
             EXPECT_EQ(h.copied[0].plainText(), "e");
         }},
        {"command-r renames", Qt::Key_R, command, true, nothing,
         [](ModelHarness& h) { EXPECT_TRUE(h.model->renaming().isRenaming()); }},
        {"command-backspace deletes", Qt::Key_Backspace, command, true, nothing,
         [](ModelHarness& h) { EXPECT_FALSE(h.store->store.entry(h.ids["e"])); }},
        {"command-p pins", Qt::Key_P, command, true, nothing,
         [](ModelHarness& h) { EXPECT_TRUE(h.store->store.entry(h.ids["e"])->isPinned); }},
        {"shift-command-p is not pin", Qt::Key_P, command | shift, false, nothing,
         [](ModelHarness& h) { EXPECT_FALSE(h.store->store.entry(h.ids["e"])->isPinned); }},
        {"shift-command-c shows the clean text", Qt::Key_C, command | shift, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->uses().cleanPreview(), std::optional<std::string>("e")); }},
        {"shift-command-a selects all", Qt::Key_A, command | shift, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.model->selecting().ids().size(), 5u); }},
        {"command-s saves images, and text is none", Qt::Key_S, command, true, nothing,
         [](ModelHarness& h) {
             EXPECT_EQ(h.model->status(),
                       std::string(ClipboardError::errorDescription(ClipboardError::Case::invalidContent)));
             EXPECT_TRUE(h.exportTargets.empty());
         }},
        {"command-2 uses the second row alone", Qt::Key_2, command, true,
         [](ModelHarness& h) {
             // Selects two other rows first, so the check can show that command-2 ignores the
             // selection, pastes only row two and clears the selection.
             h.model->moves().select(h.ids["a"], true, false);
             h.model->moves().select(h.ids["b"], true, false);
         },
         [&](ModelHarness& h) {
             // Row two is "d" because "e" sits at the top.
             pasted("d")(h);
             EXPECT_TRUE(h.model->selecting().ids().empty());
         }},
        {"command-9 past the list", Qt::Key_9, command, true, nothing,
         [](ModelHarness& h) { EXPECT_TRUE(h.pasted.empty()); }},
        {"command-comma opens the settings", Qt::Key_Comma, command, true, nothing,
         [](ModelHarness& h) { EXPECT_EQ(h.settingsOpened, 1); }},
        {"tab", Qt::Key_Tab, none, true, nothing, filterIs(ClipboardFilter::text)},
        {"shift-tab from all", Qt::Key_Backtab, shift, true, nothing, filterIs(ClipboardFilter::pinned)},
        {"tab from pinned wraps", Qt::Key_Tab, none, true,
         [](ModelHarness& h) { h.model->list().setFilter(ClipboardFilter::pinned); }, filterIs(ClipboardFilter::all)},
        {"shift-return pastes plain", Qt::Key_Return, shift, true, nothing, pasted("e")},
        {"return pastes the focus", Qt::Key_Return, none, true, nothing, pasted("e")},
        {"keypad enter pastes too", Qt::Key_Enter, Qt::KeypadModifier, true, nothing, pasted("e")},
        {"return uses the clean text while it is shown", Qt::Key_Return, none, true,
         [](ModelHarness& h) {
             // Saves a Markdown entry with a later time than the seeds, so the search finds it and
             // it can be selected as the focus.
             h.store->store.save(ClipboardEntry(Uuid::random(), "md", "**md**", ClipboardKind::text, "", "",
                                                StoredTime::date(1'700'000'100.0), false, 0, {}),
                                 ClipboardPayload::text("**md**"), {}, roomyLimits(), StoredTime::date(1'700'000'100.0));
             h.model->list().refresh();
             h.settle();
             h.model->moves().select(h.store->store.search("md", ClipboardFilter::all, 1).at(0).id, false, false);
             // Runs the clean-text action, which shows the cleaned preview; Return then pastes
             // "md" rather than "**md**".
             h.model->actions().run(ClipboardAction::cleanText);
             h.settle();
         },
         pasted("md")},
        {"return on the onboarding state turns recording on", Qt::Key_Return, none, true,
         [](ModelHarness& h) { h.settings.enabled = false; },
         [](ModelHarness& h) {
             // With recording disabled and no entries the list is in its onboarding state, where
             // Return turns recording on instead of pasting.
             EXPECT_TRUE(h.settings.enabled);
             EXPECT_TRUE(h.pasted.empty());
         },
         true},
        {"return on an empty list with recording on", Qt::Key_Return, none, true, nothing,
         [](ModelHarness& h) { EXPECT_TRUE(h.pasted.empty()); }, true},
        {"escape closes Quick Look", Qt::Key_Escape, none, true,
         [&](ModelHarness& h) {
             // Quick Look has to be open first, or Escape falls through to the panel as in the
             // next case.
             image(h);
             h.model->quickLook().toggle();
             h.settle();
         },
         [](ModelHarness& h) {
             EXPECT_FALSE(h.model->quickLook().isOpen());
             // quickLookClosed is counted by the onHide callback wired in the loop, so this proves
             // the hide callback fired exactly once.
             EXPECT_EQ(h.quickLookClosed, 1);
         }},
        {"escape without Quick Look is the panel's", Qt::Key_Escape, none, false, nothing, nothing},
        {"command-a is the field's", Qt::Key_A, command, false, nothing, nothing},
        {"command-v is the field's", Qt::Key_V, command, false, nothing, nothing},
        {"a letter is typed", Qt::Key_X, none, false, nothing, nothing},
        {"a digit is typed", Qt::Key_1, none, false, nothing, nothing},
        {"command-return", Qt::Key_Return, command, false, nothing, [](ModelHarness& h) { EXPECT_TRUE(h.pasted.empty()); }},
        {"option-return", Qt::Key_Return, option, false, nothing, [](ModelHarness& h) { EXPECT_TRUE(h.pasted.empty()); }},
        {"keys go to the rename field while renaming", Qt::Key_Down, none, false,
         [](ModelHarness& h) { h.model->renaming().begin(); }, focusIs("e")},
    };
    for (const auto& c : cases) {
        // Labels any failure below with the case name, since every case runs inside one test.
        SCOPED_TRACE(c.name);
        // A new harness per case keeps stores, selections and counters from leaking between cases.
        ModelHarness h;
        // Counters for the settings and Quick Look callbacks, read by the command-comma and Escape
        // checks.
        h.model->onSettings = [&h] { ++h.settingsOpened; };
        h.model->quickLook().onHide = [&h] { ++h.quickLookClosed; };
        // Seeds and opens the history, settling so the list is filled before arrange runs.
        h.startOpen(c.empty ? std::vector<Seed>{} : fiveTexts);
        c.arrange(h);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(h.model->keys().handle(KeyEvent::fromQt(event)), c.handled);
        // Store writes and pastes finish asynchronously, so they are drained before check looks at
        // the results.
        h.settle();
        c.check(h);
    }
}

} // namespace
} // namespace kivo::test
