// The search field's keys, pressed as Qt delivers them and read through the Mac key translator.
#include "Kivo/Launcher/HeaderKeyHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;
using Kind = FeedbackBanner::Kind;
using Scope = KivoPreferences::Scope;

namespace {

class RecordingTarget final : public HeaderKeyTarget {
public:
    bool emptyQuery = false;
    std::size_t rows = 2;
    Scope currentScope = Scope::commands;
    std::optional<Kind> banner;
    bool entersFiles = true;
    bool previewOpen = false;
    std::vector<std::string> calls;

    bool queryIsEmpty() const override { return emptyQuery; }
    std::size_t shownRowCount() const override { return emptyQuery ? 0 : rows; }
    Scope scope() const override { return currentScope; }
    std::optional<Kind> feedback() const override { return banner; }

    void moveSelection(int step) override { calls.push_back("move " + std::to_string(step)); }
    void runSelected(bool alternate) override { calls.push_back(alternate ? "runSelected alternate" : "runSelected"); }
    void runSelectedOnceListed() override { calls.push_back("runSelectedOnceListed"); }
    void runShownRow(std::size_t index, bool alternate) override {
        calls.push_back("runRow " + std::to_string(index) + (alternate ? " alternate" : ""));
    }
    void toggleScope() override { calls.push_back("toggleScope"); }
    bool enterFilesShortcut() override {
        calls.push_back("enterFiles");
        return entersFiles;
    }
    void clearQuery() override { calls.push_back("clearQuery"); }
    bool closePreview() override {
        calls.push_back("closePreview");
        return previewOpen;
    }
    void close() override { calls.push_back("close"); }
    void focusFeedback() override { calls.push_back("focusFeedback"); }
    void runFeedback(Kind kind) override { calls.push_back("runFeedback " + std::to_string(static_cast<int>(kind))); }
};

using Given = void (*)(RecordingTarget&);

KeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {},
               bool autoRepeat = false) {
    return KeyEvent::fromQt(key, modifiers, text, autoRepeat);
}

std::string feedbackCall(Kind kind) { return "runFeedback " + std::to_string(static_cast<int>(kind)); }

} // namespace

TEST(HeaderKeyHandler, HandlesTheFieldsKeys) {
    struct Case {
        const char* name;
        KeyEvent event;
        Given given;
        bool consumed;
        std::vector<std::string> calls;
    };
    const Given plain = [](RecordingTarget&) {};
    const Given emptyQuery = [](RecordingTarget& t) { t.emptyQuery = true; };
    const Given permission = [](RecordingTarget& t) {
        t.emptyQuery = true;
        t.currentScope = Scope::menus;
        t.banner = Kind::permission;
    };
    const Given fileSetup = [](RecordingTarget& t) {
        t.currentScope = Scope::files;
        t.rows = 0;
        t.banner = Kind::fileSetup;
    };
    const Given noMatches = [](RecordingTarget& t) {
        t.rows = 0;
        t.banner = Kind::noMatches;
    };
    const Given noMatchesInFiles = [](RecordingTarget& t) {
        t.rows = 0;
        t.currentScope = Scope::files;
        t.banner = Kind::noMatches;
    };
    const Given noRows = [](RecordingTarget& t) { t.rows = 0; };
    const Given refusesFiles = [](RecordingTarget& t) { t.entersFiles = false; };
    const Given preview = [](RecordingTarget& t) { t.previewOpen = true; };
    const Given fileSearch = [](RecordingTarget& t) {
        t.currentScope = Scope::files;
        t.banner = Kind::fileSearch;
    };

    const auto command = Qt::ControlModifier;  // Ctrl stands for Command
    const auto control = Qt::MetaModifier;     // Super stands for Control
    const Case cases[] = {
        {"commandReturnRunsTheAlternate", press(Qt::Key_Return, command), plain, true, {"runSelected alternate"}},
        {"commandEnterRunsTheAlternate", press(Qt::Key_Enter, command | Qt::KeypadModifier), plain, true,
         {"runSelected alternate"}},
        {"commandReturnWithoutRowsPasses", press(Qt::Key_Return, command), noRows, false, {}},
        {"commandReturnWithAnEmptyQueryPasses", press(Qt::Key_Return, command), emptyQuery, false, {}},
        {"commandShiftReturnPasses", press(Qt::Key_Return, command | Qt::ShiftModifier), plain, false, {}},
        {"returnRunsTheSelection", press(Qt::Key_Return, {}, "\r"), plain, true, {"runSelected"}},
        {"returnRunsThePermissionBannerOverAnEmptyQuery", press(Qt::Key_Return), permission, true,
         {feedbackCall(Kind::permission)}},
        {"returnRunsTheFileSearchOfferOverRows", press(Qt::Key_Return), fileSearch, true,
         {feedbackCall(Kind::fileSearch)}},
        {"returnWithNoMatchesDoesNothing", press(Qt::Key_Return), noMatches, true, {}},
        {"optionReturnIsLeftToThePanel", press(Qt::Key_Return, Qt::AltModifier), plain, false, {}},
        {"spaceInTheEmptyFieldEntersFiles", press(Qt::Key_Space, {}, " "), emptyQuery, true, {"enterFiles"}},
        {"spaceTypesWhenFilesRefuses", press(Qt::Key_Space, {}, " "), refusesFiles, false, {"enterFiles"}},
        {"shiftSpaceTypes", press(Qt::Key_Space, Qt::ShiftModifier, " "), emptyQuery, false, {}},
        {"downMovesTheSelection", press(Qt::Key_Down), plain, true, {"move 1"}},
        {"downRepeats", press(Qt::Key_Down, {}, {}, true), plain, true, {"move 1"}},
        {"shiftDownMovesTheSelection", press(Qt::Key_Down, Qt::ShiftModifier), plain, true, {"move 1"}},
        {"downFocusesTheSetupButton", press(Qt::Key_Down), fileSetup, true, {"focusFeedback"}},
        {"downFocusesTheNoMatchesButton", press(Qt::Key_Down), noMatches, true, {"focusFeedback"}},
        {"downInFilesNoMatchesMovesTheSelection", press(Qt::Key_Down), noMatchesInFiles, true, {"move 1"}},
        {"upMovesTheSelection", press(Qt::Key_Up, Qt::AltModifier), plain, true, {"move -1"}},
        {"tabSwitchesTheScope", press(Qt::Key_Tab, {}, "\t"), plain, true, {"toggleScope"}},
        {"shiftTabSwitchesTheScope", press(Qt::Key_Backtab, Qt::ShiftModifier), plain, true, {"toggleScope"}},
        {"controlNMovesDown", press(Qt::Key_N, control, "n"), plain, true, {"move 1"}},
        {"controlNAsAControlCharacter", press(Qt::Key_N, control, "\x0E"), plain, true, {"move 1"}},
        {"controlNFocusesTheBanner", press(Qt::Key_N, control, "n"), noMatches, true, {"focusFeedback"}},
        {"controlPMovesUp", press(Qt::Key_P, control, "p"), plain, true, {"move -1"}},
        {"controlPAsAControlCharacter", press(Qt::Key_P, control, "\x10"), plain, true, {"move -1"}},
        {"controlKPasses", press(Qt::Key_K, control, "k"), plain, false, {}},
        {"controlShiftNPasses", press(Qt::Key_N, control | Qt::ShiftModifier, "N"), plain, false, {}},
        {"commandNPasses", press(Qt::Key_N, command, "\x0E"), plain, false, {}},
        {"commandOneRunsTheFirstRow", press(Qt::Key_1, command, "1"), plain, true, {"runRow 0"}},
        {"commandTwoRunsTheSecondRow", press(Qt::Key_2, command, "2"), plain, true, {"runRow 1"}},
        {"commandThreeWithTwoRowsRunsNothing", press(Qt::Key_3, command, "3"), plain, true, {}},
        {"commandOneWithAnEmptyQueryRunsNothing", press(Qt::Key_1, command, "1"), emptyQuery, true, {}},
        {"commandZeroPasses", press(Qt::Key_0, command, "0"), plain, false, {}},
        {"commandWithADigitOfAnotherScriptPasses", press(0x0663, command, u"\u0663"_qs), plain, false, {}},
        {"commandShiftOnePasses", press(Qt::Key_Exclam, command | Qt::ShiftModifier, "!"), plain, false, {}},
        {"optionOnePasses", press(Qt::Key_1, Qt::AltModifier, "1"), plain, false, {}},
        {"escapeClosesTheOpenPreviewOnly", press(Qt::Key_Escape), preview, true, {"closePreview"}},
        {"escapeClearsTheQuery", press(Qt::Key_Escape), plain, true, {"closePreview", "clearQuery"}},
        {"escapeClosesTheLauncher", press(Qt::Key_Escape, Qt::ShiftModifier), emptyQuery, true,
         {"closePreview", "close"}},
        {"pageDownMovesEight", press(Qt::Key_PageDown), plain, true, {"move 8"}},
        {"pageUpMovesEight", press(Qt::Key_PageUp), plain, true, {"move -8"}},
        {"controlEscapeClearsTheQuery", press(Qt::Key_Escape, control), plain, true, {"closePreview", "clearQuery"}},
        {"controlPageDownMovesEight", press(Qt::Key_PageDown, control), plain, true, {"move 8"}},
        {"controlPageUpMovesEight", press(Qt::Key_PageUp, control), plain, true, {"move -8"}},
        {"aLetterTypes", press(Qt::Key_A, {}, "a"), plain, false, {}},
        {"backspaceIsLeftToThePanel", press(Qt::Key_Backspace, {}, "\b"), emptyQuery, false, {}},
        {"commandCIsLeftToThePanel", press(Qt::Key_C, command, "\x03"), plain, false, {}},
        {"shiftAlonePasses", press(Qt::Key_Shift, Qt::ShiftModifier), noMatches, false, {}},
        {"ctrlAlonePasses", press(Qt::Key_Control, command), noMatches, false, {}},
        {"altAlonePasses", press(Qt::Key_Alt, Qt::AltModifier), noMatches, false, {}},
        {"superAlonePasses", press(Qt::Key_Super_L, control), noMatches, false, {}},
        {"metaAlonePasses", press(Qt::Key_Meta, control), noMatches, false, {}},
        {"capsLockPasses", press(Qt::Key_CapsLock), noMatches, false, {}},
        {"altGrAlonePasses", press(Qt::Key_AltGr), noMatches, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target;
        c.given(target);
        EXPECT_EQ(HeaderKeyHandler(target).keyPressed(c.event), c.consumed);
        EXPECT_EQ(target.calls, c.calls);
    }
}

TEST(HeaderKeyHandler, SubmitRunsTheBannersActionOrTheSelection) {
    struct Case {
        const char* name;
        std::optional<Kind> banner;
        std::size_t rows;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"permission", Kind::permission, 0, {feedbackCall(Kind::permission)}},
        {"fileSetup", Kind::fileSetup, 0, {feedbackCall(Kind::fileSetup)}},
        {"fileAccess", Kind::fileAccess, 0, {feedbackCall(Kind::fileAccess)}},
        {"fileSearch", Kind::fileSearch, 0, {feedbackCall(Kind::fileSearch)}},
        {"noMatchesWithoutRows", Kind::noMatches, 0, {}},
        {"rowsWithoutBanner", std::nullopt, 3, {"runSelected"}},
        {"noRowsYet", std::nullopt, 0, {"runSelectedOnceListed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTarget target;
        target.banner = c.banner;
        target.rows = c.rows;
        HeaderKeyHandler(target).submit();
        EXPECT_EQ(target.calls, c.calls);
    }
}
