/*
 * Tests ClipboardFieldKeys::handle, which maps a key event to calls on a Target and returns
 * whether it took the key. ScriptedTarget answers the state queries from fields the test sets and
 * records each action as a string. Each case then compares both the returned flag and the call
 * list. The table covers Return, arrows, paging, Space and Escape, with modifiers, auto-repeat and
 * renaming; a second test walks Escape through its steps.
 */
#include "Kivo/ClipboardView/ClipboardFieldKeys.h"
#include "Platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivo {
namespace {

// Records what the keys did, over a state the test sets.
class ScriptedTarget final : public ClipboardFieldKeys::Target {
public:
    // State the handler reads. Each table case sets renaming, focused and previewWithSpace before
    // a single call.
    bool renaming = false;
    std::optional<Uuid> focused;
    bool previewWithSpace = false;
    bool cleanPreview = false;
    bool selection = false;
    bool query = false;
    // Actions in call order, with their arguments, compared whole against the expected list.
    std::vector<std::string> calls;

    bool isRenaming() const override { return renaming; }
    void commitRename() override { calls.push_back("commitRename"); }
    void cancelRename() override { calls.push_back("cancelRename"); }
    void primary() override { calls.push_back("primary"); }
    void move(int step, bool extending) override {
        calls.push_back("move " + std::to_string(step) + (extending ? " extending" : ""));
    }
    std::optional<Uuid> focusedID() const override { return focused; }
    void select(const Uuid& id, bool extending, bool range) override {
        calls.push_back("select " + id.string() + (extending ? " extending" : "") + (range ? " range" : ""));
    }
    bool canPreviewWithSpace() const override { return previewWithSpace; }
    void toggleQuickLook() override { calls.push_back("toggleQuickLook"); }
    bool hasCleanPreview() const override { return cleanPreview; }
    // The three clearing actions drop their flag, so the next Escape sees the next step rather
    // than the same one again.
    void dismissCleanPreview() override {
        calls.push_back("dismissCleanPreview");
        cleanPreview = false;
    }
    bool hasSelection() const override { return selection; }
    void clearSelection() override {
        calls.push_back("clearSelection");
        selection = false;
    }
    bool hasQuery() const override { return query; }
    void clearQuery() override {
        calls.push_back("clearQuery");
        query = false;
    }
    void close() override { calls.push_back("close"); }
};

// Events carry no text and are never modifier-only, so only the code, the modifiers and the repeat
// flag vary between cases.
KeyEvent key(int code, int modifiers = 0, bool repeat = false) {
    return KeyEvent{.keyCode = code, .modifiers = modifiers, .text = {}, .isAutoRepeat = repeat, .isModifierOnly = false};
}

// A fixed id, so the expected select call can spell it out.
const Uuid focusedRow = *Uuid::parse("00000000-0000-4000-8000-000000000001");

TEST(ClipboardFieldKeys, HandlesTheKeysOfTheTable) {
    using namespace keycodes;
    struct Case {
        const char* name;
        KeyEvent event;
        bool renaming;
        bool focused;
        bool previewWithSpace;
        bool handled;
        std::vector<std::string> calls;
    };
    // Shift-Space and Control-Space both add the focused row with extending set and range unset.
    const std::string select = "select " + focusedRow.string() + " extending";
    // Arrows move one row and Page keys move eight; Shift extends the selection, while Command or
    // Option lets the key pass unhandled. While renaming, only Return and Escape are taken;
    // arrows, paging and Space go to the text. Plain Space previews only when the target allows
    // it; otherwise it types. A held Escape is ignored. Shift-Space with nothing focused is still
    // swallowed, with no call.
    const std::vector<Case> cases{
        {"Return", key(KeyEvent::returnKey), false, false, false, true, {"primary"}},
        {"keypad Enter", key(KeyEvent::enterKey), false, false, false, true, {"primary"}},
        {"Return renaming", key(KeyEvent::returnKey), true, false, false, true, {"commitRename"}},
        {"Down", key(KeyEvent::downArrowKey), false, false, false, true, {"move 1"}},
        {"Up repeated", key(KeyEvent::upArrowKey, 0, true), false, false, false, true, {"move -1"}},
        {"Shift-Down", key(KeyEvent::downArrowKey, shiftKey), false, false, false, true, {"move 1 extending"}},
        {"Command-Down", key(KeyEvent::downArrowKey, cmdKey), false, false, false, false, {}},
        {"Shift-Option-Up", key(KeyEvent::upArrowKey, shiftKey | optionKey), false, false, false, false, {}},
        {"Down renaming", key(KeyEvent::downArrowKey), true, false, false, false, {}},
        {"Page Down", key(KeyEvent::pageDownKey), false, false, false, true, {"move 8"}},
        {"Shift-Page Up", key(KeyEvent::pageUpKey, shiftKey), false, false, false, true, {"move -8 extending"}},
        {"Command-Page Down", key(KeyEvent::pageDownKey, cmdKey), false, false, false, false, {}},
        {"Page Up renaming", key(KeyEvent::pageUpKey), true, false, false, false, {}},
        {"Shift-Space", key(KeyEvent::spaceKey, shiftKey), false, true, false, true, {select}},
        {"Control-Space", key(KeyEvent::spaceKey, controlKey), false, true, false, true, {select}},
        {"Shift-Space, nothing focused", key(KeyEvent::spaceKey, shiftKey), false, false, false, true, {}},
        {"Space previews", key(KeyEvent::spaceKey), false, true, true, true, {"toggleQuickLook"}},
        {"Space types", key(KeyEvent::spaceKey), false, true, false, false, {}},
        {"Option-Space", key(KeyEvent::spaceKey, optionKey), false, true, true, false, {}},
        {"Space renaming", key(KeyEvent::spaceKey), true, true, true, false, {}},
        {"Escape renaming", key(KeyEvent::escapeKey), true, false, false, true, {"cancelRename"}},
        {"Escape held", key(KeyEvent::escapeKey, 0, true), false, false, false, false, {}},
        {"a letter", key(0), false, false, false, false, {}},
    };
    // A fresh target per case keeps calls from earlier cases out of the comparison.
    for (const Case& c : cases) {
        ScriptedTarget target;
        target.renaming = c.renaming;
        if (c.focused) target.focused = focusedRow;
        target.previewWithSpace = c.previewWithSpace;
        EXPECT_EQ(ClipboardFieldKeys::handle(c.event, target), c.handled) << c.name;
        EXPECT_EQ(target.calls, c.calls) << c.name;
    }
}

TEST(ClipboardFieldKeys, EscapeTakesOneStepAPress) {
    ScriptedTarget target;
    // With preview, selection and query all set, each Escape undoes one of them in that order. The
    // fourth Escape closes, since nothing is left. Every press reports itself handled.
    target.cleanPreview = target.selection = target.query = true;
    for (int press = 0; press < 4; ++press) EXPECT_TRUE(ClipboardFieldKeys::handle(key(KeyEvent::escapeKey), target));
    EXPECT_EQ(target.calls,
              (std::vector<std::string>{"dismissCleanPreview", "clearSelection", "clearQuery", "close"}));
}

} // namespace
} // namespace kivo
