/*
 * Drives PanelKeyRouter with a table of key presses and focus states. For each it checks whether
 * the press is consumed and which callbacks ran, in order. A Recorder supplies every callback,
 * logs its name and returns configurable answers, so a row can make the clipboard handler accept
 * or decline. The focus gives whether routing is on, whether the search field or the file results
 * have focus, marked text, the field's length and its selection's length. Two further tests call
 * keyEquivalent for Command shortcuts.
 */
#include "Kivo/Keys/PanelKeyRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;

namespace {

// Carbon modifier masks, written out so the rows need no platform header.
constexpr int command = 0x100, shift = 0x200, option = 0x800, control = 0x1000;

// Key codes are Mac virtual codes: 0 is A, 6 is Z, 9 is V and 12 is Q.
KeyEvent key(int code, int modifiers = 0, bool modifierOnly = false) {
    return KeyEvent{.keyCode = code, .modifiers = modifiers, .text = {}, .isAutoRepeat = false,
                    .isModifierOnly = modifierOnly};
}

PanelKeyRouter::Focus focus(bool routing, bool inField, bool marked, int length, int selection, bool inResults) {
    return {.routing = routing, .inSearchField = inField, .markedText = marked, .fieldLength = length,
            .selectionLength = selection, .inFileResults = inResults};
}

// Every slot records its call; the answers are what the shell's closures would give.
struct Recorder {
    std::vector<std::string> calls;
    // Returned by every slot that goes through record; the clipboard key handler and the clipboard
    // copy return their own flags instead.
    bool answer = true;
    bool clipboardAnswers = false;
    bool copyClipboardAnswers = false;
    // The callbacks capture this, so a copied or moved Recorder would still log into the original
    // object.
    PanelKeyRouter::Callbacks callbacks{
        .emptyFieldBackspace = [this] { return record("backspace"); },
        .copySelectedFilePath = [this] { return record("copyPath"); },
        .copySelectedClipboard = [this] { calls.push_back("copyClipboard"); return copyClipboardAnswers; },
        .copySelectedFile = [this] { return record("copyFile"); },
        .clipboardKey = [this](const KeyEvent&) { calls.push_back("clipboardKey"); return clipboardAnswers; },
        .fileReturn = [this] { return record("fileReturn"); },
        .showFileInFinder = [this] { return record("reveal"); },
        .previewRun = [this](bool alternate) { calls.push_back(alternate ? "run(alt)" : "run"); },
        .previewMove = [this](int rows) { calls.push_back("move(" + std::to_string(rows) + ")"); },
        .restoreSearchFocus = [this] { calls.push_back("restore"); },
        .collapseFieldSelection = [this] { calls.push_back("collapse"); },
        .quit = [this] { return record("quit"); },
    };
    bool record(std::string name) {
        calls.push_back(std::move(name));
        return answer;
    }
};

// A focused search field with routing on, no marked text and no file-results focus; length and
// selection vary.
PanelKeyRouter::Focus field(int length = 3, int selection = 0) {
    return focus(true, true, false, length, selection, false);
}
// The file results have focus with routing on and a three-character field that has no selection.
PanelKeyRouter::Focus results() { return focus(true, false, false, 3, 0, true); }

struct Row {
    const char* name;
    KeyEvent event;
    PanelKeyRouter::Focus focus;
    bool clipboardAnswers;
    bool consumed;
    std::vector<std::string> calls;
};

// Each Row is one parameter, and its name becomes the test's name.
class PanelKeyRouterTable : public ::testing::TestWithParam<Row> {};

} // namespace

TEST_P(PanelKeyRouterTable, RoutesTheKey) {
    const Row& row = GetParam();
    Recorder recorder;
    // Only the clipboard key handler's answer varies per row; every other slot returns true.
    recorder.clipboardAnswers = row.clipboardAnswers;
    PanelKeyRouter router(recorder.callbacks);
    EXPECT_EQ(router.keyPressed(row.event, row.focus), row.consumed);
    EXPECT_EQ(recorder.calls, row.calls);
}

// Backspace in an empty field is consumed even with routing off, but marked text lets it pass with
// no call. Command-C over a selection goes to the field, and without one it asks the clipboard
// copy and then the file copy. An accepted Down with a selection also collapses it. Return and
// Option-Enter reach the file slots only after the clipboard declines. In the results Control-N
// and Control-P move one row, page keys move 8, and other keys restore focus unconsumed. Command-Q
// quits even with routing off, but not with Shift. Paste, undo and redo skip the clipboard.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeyRouterTable,
    ::testing::Values(
        Row{"BackspaceInEmptyField", key(KeyEvent::deleteKey), field(0), false, true, {"backspace"}},
        Row{"BackspaceWhileRoutingIsOff", key(KeyEvent::deleteKey),
            focus(false, true, false, 0, 0, false), false, true, {"backspace"}},
        Row{"BackspaceWhileComposing", key(KeyEvent::deleteKey),
            focus(true, true, true, 0, 0, false), false, false, {}},
        Row{"BackspaceInFieldWithText", key(KeyEvent::deleteKey), field(3), false, false,
            {"clipboardKey"}},
        Row{"CommandShiftCCopiesThePathOverASelection", key(PanelKeyRouter::cKey, command | shift), field(3, 2),
            false, true, {"copyPath"}},
        Row{"CommandCOverSelectedTextCopiesText", key(PanelKeyRouter::cKey, command), field(3, 2), false, false,
            {}},
        Row{"CommandCAsksTheHistoryThenTheFiles", key(PanelKeyRouter::cKey, command), field(3, 0), false, true,
            {"copyClipboard", "copyFile"}},
        Row{"HistoryDownCollapsesTheFieldSelection", key(KeyEvent::downArrowKey), field(3, 2), true, true,
            {"clipboardKey", "collapse"}},
        Row{"HistoryLetterLeavesTheSelection", key(0), field(3, 2), true, true, {"clipboardKey"}},
        Row{"ReturnAsksTheFileResults", key(KeyEvent::returnKey), field(), false, true,
            {"clipboardKey", "fileReturn"}},
        Row{"OptionEnterReveals", key(KeyEvent::enterKey, option), field(), false, true,
            {"clipboardKey", "reveal"}},
        Row{"ShiftReturnInResultsGivesFocusBack", key(KeyEvent::returnKey, shift), results(), false, false,
            {"clipboardKey", "restore"}},
        Row{"CommandReturnInResultsRunsAlternate", key(KeyEvent::returnKey, command), results(), false, true,
            {"clipboardKey", "run(alt)"}},
        Row{"ControlNInResults", key(PanelKeyRouter::nKey, control), results(), false, true,
            {"clipboardKey", "move(1)"}},
        Row{"ControlPInResults", key(PanelKeyRouter::pKey, control), results(), false, true,
            {"clipboardKey", "move(-1)"}},
        Row{"ControlLetterInResultsGivesFocusBack", key(0, control), results(), false, false,
            {"clipboardKey", "restore"}},
        Row{"PageDownInResultsMovesEight", key(KeyEvent::pageDownKey), results(), false, true,
            {"clipboardKey", "move(8)"}},
        Row{"PageUpInResultsMovesEightBack", key(KeyEvent::pageUpKey), results(), false, true,
            {"clipboardKey", "move(-8)"}},
        Row{"CommandQQuitsFromTheField", key(12, command), field(3, 2), false, true, {"quit"}},
        Row{"CommandQQuitsWhileRoutingIsOff", key(12, command), focus(false, true, false, 3, 0, false), false, true,
            {"quit"}},
        Row{"CommandShiftQIsNotQuit", key(12, command | shift), field(), false, false, {"clipboardKey"}},
        Row{"PlainQIsTyped", key(12), field(), false, false, {"clipboardKey"}},
        Row{"PasteGoesToTheFieldUntouched", key(9, command), field(3, 2), true, false, {}},
        Row{"SelectAllInResultsGivesFocusBackToTheField", key(0, command), results(), true, false, {"restore"}},
        Row{"UndoGoesToTheFieldBeforeTheHistory", key(6, command), field(3, 0), true, false, {}},
        Row{"RedoGoesToTheFieldBeforeTheHistory", key(6, command | shift), field(3, 0), true, false, {}},
        Row{"UpInResults", key(KeyEvent::upArrowKey), results(), false, true, {"clipboardKey", "move(-1)"}},
        Row{"LetterInResultsGivesFocusBack", key(0), results(), false, false, {"clipboardKey", "restore"}},
        Row{"DownInTheFieldGoesToTheField", key(KeyEvent::downArrowKey), field(), false, false, {"clipboardKey"}},
        Row{"ModifierOnlyPassesUntouched", key(56, shift, true),
            results(), true, false, {}},
        Row{"RoutingOffPassesEverythingElse", key(KeyEvent::returnKey),
            focus(false, true, false, 3, 0, false), true, false, {}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(PanelKeyRouterTest, ACommandShortcutInTheResultsGoesBackToTheFieldFirst) {
    Recorder recorder;
    PanelKeyRouter router(recorder.callbacks);
    // Command-A in the results gives focus back and is not consumed, so the field can take it.
    EXPECT_FALSE(router.keyEquivalent(key(0, command), results()));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"clipboardKey", "restore"}));

    recorder.calls.clear();
    // Command-Return reaches the clipboard handler but does not restore focus.
    EXPECT_FALSE(router.keyEquivalent(key(KeyEvent::returnKey, command), results()));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"clipboardKey"}) << "Command-Return stays with the results";
}

TEST(PanelKeyRouterTest, CommandCIsConsumedByTheHistoryBeforeTheFiles) {
    Recorder recorder;
    // With the clipboard copy accepting, the press is consumed there and the file copy is never
    // asked.
    recorder.copyClipboardAnswers = true;
    PanelKeyRouter router(recorder.callbacks);
    EXPECT_TRUE(router.keyEquivalent(key(PanelKeyRouter::cKey, command), field()));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"copyClipboard"});
}
