#pragma once
// The application menu and the Edit menu as data: the window and editing commands with their
// key equivalents. There is no menu bar to install them in; the text fields carry out the
// editing keys themselves, and the panel uses this table to let those keys through to them.
#include "Kivo/Keys/KeyEvent.h"
#include "Kivo/Keys/MenuKey.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class EditMenu {
public:
    EditMenu() = delete;

    enum class Action { performClose, terminate, undo, redo, cut, copy, paste, selectAll };

    struct Item {
        // None for a separator.
        std::optional<Action> action;
        std::string title;
        std::optional<MenuKey> key;

        bool isSeparator() const { return !action; }
        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Menu {
        std::string barTitle;
        std::string title;
        std::vector<Item> items;

        friend bool operator==(const Menu&, const Menu&) = default;
    };

    // "Kivo", then "Edit".
    static const std::vector<Menu>& mainMenu();

    // The command a key press stands for, when it is one of the menus' key equivalents.
    static std::optional<Action> actionFor(const KeyEvent& event);
    // The method of a Qt text field (TextInput, TextEdit, QLineEdit) that does the same; none
    // for closing a window and quitting, which are no text field's business.
    static std::optional<std::string_view> textFieldMethod(Action action);
    // A key press the focused text field must receive as it is: one of the editing commands.
    static bool isTextEditingKey(const KeyEvent& event);
};

} // namespace kivo
