/*
 * Keeps the two menus as a static table built on first use, and answers lookups against it:
 * actionFor takes the first item, in menu order, whose key matches the press, textFieldMethod
 * names the text field's method for a command, and isTextEditingKey joins the two.
 */
#include "Kivo/Keys/EditMenu.h"

#include "Platform/KeyCodes.h"

namespace kivo {

namespace {

using Action = EditMenu::Action;
using Item = EditMenu::Item;

Item item(Action action, std::string title, char key, int modifiers = keycodes::cmdKey) {
    return {action, std::move(title), MenuKey{key, modifiers}};
}

// A default Item has no action, which isSeparator reads as a separator, and no key, so actionFor
// skips it.
Item separator() { return {}; }

} // namespace

const std::vector<EditMenu::Menu>& EditMenu::mainMenu() {
    static const std::vector<Menu> menus{
        {"Kivo", "Kivo",
         {item(Action::performClose, "Close Window", 'w'), separator(), item(Action::terminate, "Quit Kivo", 'q')}},
        {"Edit", "Edit",
         {item(Action::undo, "Undo", 'z'), item(Action::redo, "Redo", 'z', keycodes::shiftKey | keycodes::cmdKey),
          separator(), item(Action::cut, "Cut", 'x'), item(Action::copy, "Copy", 'c'),
          item(Action::paste, "Paste", 'v'), item(Action::selectAll, "Select All", 'a')}},
    };
    return menus;
}

std::optional<EditMenu::Action> EditMenu::actionFor(const KeyEvent& event) {
    for (const Menu& menu : mainMenu())
        for (const Item& entry : menu.items)
            if (entry.key && entry.key->matches(event)) return entry.action;
    return std::nullopt;
}

std::optional<std::string_view> EditMenu::textFieldMethod(Action action) {
    switch (action) {
    case Action::undo: return "undo";
    case Action::redo: return "redo";
    case Action::cut: return "cut";
    case Action::copy: return "copy";
    case Action::paste: return "paste";
    case Action::selectAll: return "selectAll";
    case Action::performClose:
    // No method for these, so isTextEditingKey is false for Command-W and Command-Q.
    case Action::terminate: return std::nullopt;
    }
    return std::nullopt;
}

bool EditMenu::isTextEditingKey(const KeyEvent& event) {
    const std::optional<Action> action = actionFor(event);
    return action && textFieldMethod(*action).has_value();
}

} // namespace kivo
