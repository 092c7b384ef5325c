/*
 * Pins the tables in EditMenu: the two menus and their items in order, which press maps to which
 * action, which presses count as text-editing keys, and which text-field method each action names.
 * It also checks how a MenuKey appears as a Qt shortcut, with Command shown as Ctrl. Presses are
 * built from Mac virtual key codes and Carbon modifier masks. Qt presses are first converted by
 * KeyEvent::fromQt, which makes Ctrl into Command.
 */
#include "Kivo/Keys/EditMenu.h"

#include "Platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kivo {
namespace {

using EditAction = EditMenu::Action;
using keycodes::cmdKey;
using keycodes::controlKey;
using keycodes::optionKey;
using keycodes::shiftKey;

// Mac virtual key codes of the letters the menus use.
constexpr int keyA = 0, keyZ = 6, keyX = 7, keyC = 8, keyV = 9, keyQ = 12, keyW = 13, keyY = 16, comma = 43;

// The press has no text and is neither auto-repeated nor modifier-only, so only the code and
// modifiers decide the result.
KeyEvent press(int keyCode, int modifiers) { return KeyEvent{keyCode, modifiers, "", false, false}; }

TEST(EditMenuTest, MenusHoldTheirItemsInOrder) {
    using Item = EditMenu::Item;
    // Default-constructed Item{} entries sit between groups of items, and their positions count in
    // the whole-menu comparison.
    const std::vector<EditMenu::Menu> expected{
        {"Kivo", "Kivo",
         {Item{EditAction::performClose, "Close Window", MenuKey{'w', cmdKey}}, Item{},
          Item{EditAction::terminate, "Quit Kivo", MenuKey{'q', cmdKey}}}},
        {"Edit", "Edit",
         {Item{EditAction::undo, "Undo", MenuKey{'z', cmdKey}}, Item{EditAction::redo, "Redo", MenuKey{'z', shiftKey | cmdKey}},
          Item{}, Item{EditAction::cut, "Cut", MenuKey{'x', cmdKey}}, Item{EditAction::copy, "Copy", MenuKey{'c', cmdKey}},
          Item{EditAction::paste, "Paste", MenuKey{'v', cmdKey}}, Item{EditAction::selectAll, "Select All", MenuKey{'a', cmdKey}}}},
    };
    EXPECT_EQ(EditMenu::mainMenu(), expected);
}

// Each row checks two answers. Only the six Edit-menu shortcuts are text-editing keys, and Close
// and Quit are not. Option, a second Shift, Control instead of Command, no Mac code, or a modifier
// alone each give no action.
TEST(EditMenuTest, KeyPressesFindTheirCommand) {
    const struct {
        const char* name;
        KeyEvent event;
        std::optional<EditAction> action;
        bool textEditing;
    } rows[] = {
        {"CommandZUndoes", press(keyZ, cmdKey), EditAction::undo, true},
        {"ShiftCommandZRedoes", press(keyZ, shiftKey | cmdKey), EditAction::redo, true},
        {"CommandX", press(keyX, cmdKey), EditAction::cut, true},
        {"CommandC", press(keyC, cmdKey), EditAction::copy, true},
        {"CommandV", press(keyV, cmdKey), EditAction::paste, true},
        {"CommandA", press(keyA, cmdKey), EditAction::selectAll, true},
        {"CommandWClosesTheWindowNotTheField", press(keyW, cmdKey), EditAction::performClose, false},
        {"CommandQQuits", press(keyQ, cmdKey), EditAction::terminate, false},
        {"OptionCommandZIsNothing", press(keyZ, optionKey | cmdKey), std::nullopt, false},
        {"ShiftCommandCIsThePanelsFilePathCopy", press(keyC, shiftKey | cmdKey), std::nullopt, false},
        {"ControlVIsNotCommandV", press(keyV, controlKey), std::nullopt, false},
        {"PlainZIsTyping", press(keyZ, 0), std::nullopt, false},
        {"CommandYIsNoMenuKey", press(keyY, cmdKey), std::nullopt, false},
        {"CommandCommaBelongsToTheStatusMenu", press(comma, cmdKey), std::nullopt, false},
        {"KeyWithoutAMacCode", KeyEvent{std::nullopt, cmdKey, "", false, false}, std::nullopt, false},
        {"ModifierOnly", KeyEvent{keyZ, cmdKey, "", false, true}, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditMenu::actionFor(row.event), row.action);
        EXPECT_EQ(EditMenu::isTextEditingKey(row.event), row.textEditing);
    }
}

TEST(EditMenuTest, QtPressesWithCtrlAreCommandPresses) {
    // Ctrl from Qt becomes cmdKey, so Ctrl+Shift+Z finds redo and Ctrl+V finds paste; Meta becomes
    // controlKey, so Meta+V finds nothing.
    EXPECT_EQ(EditMenu::actionFor(KeyEvent::fromQt(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a", false)),
              EditAction::redo);
    EXPECT_EQ(EditMenu::actionFor(KeyEvent::fromQt(Qt::Key_V, Qt::ControlModifier, "\x16", false)), EditAction::paste);
    EXPECT_EQ(EditMenu::actionFor(KeyEvent::fromQt(Qt::Key_V, Qt::MetaModifier, "", false)), std::nullopt);
}

TEST(EditMenuTest, EditingCommandsNameTheTextFieldMethod) {
    // Only the editing actions name a method; closing the window and quitting have none.
    const std::pair<EditAction, std::optional<std::string_view>> rows[] = {
        {EditAction::undo, "undo"},   {EditAction::redo, "redo"},   {EditAction::cut, "cut"},
        {EditAction::copy, "copy"},   {EditAction::paste, "paste"}, {EditAction::selectAll, "selectAll"},
        {EditAction::performClose, std::nullopt}, {EditAction::terminate, std::nullopt},
    };
    for (const auto& [action, method] : rows) {
        // An enum class value cannot be streamed into the trace, so its integer is printed.
        SCOPED_TRACE(static_cast<int>(action));
        EXPECT_EQ(EditMenu::textFieldMethod(action), method);
    }
}

TEST(EditMenuTest, KeysShowAsCtrlShortcuts) {
    // cmdKey shows as CTRL and shiftKey as SHIFT; a lowercase letter and the comma both map to
    // their Qt key.
    EXPECT_EQ((MenuKey{'z', shiftKey | cmdKey}.sequence()), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ((MenuKey{'a', cmdKey}.sequence()), QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ((MenuKey{',', cmdKey}.sequence()), QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

} // namespace
} // namespace kivo
