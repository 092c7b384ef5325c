#pragma once
// The panel's look at every key press before the focused view: copying the selected file or
// clipboard entry, the clipboard history's keys, Return and Option-Return on file results, and
// moving through file results while their preview follows, and the Quit key of the application menu. A press it does not consume goes on
// to the focused view (the search field and its header keys). Modifier-only presses pass untouched.
#include "Kivo/Keys/KeyEvent.h"

#include <functional>

namespace kivo {

class PanelKeyRouter {
public:
    // Where keyboard focus is when the press arrives.
    struct Focus {
        // The panel routes launcher keys and is not waiting for a picker or dialog.
        bool routing = true;
        // The search field is being edited; `fieldLength` and `selectionLength` are its text's.
        bool inSearchField = true;
        // An input method is composing text in the field.
        bool markedText = false;
        int fieldLength = 0;
        int selectionLength = 0;
        // The file results hold the focus; the search field's selection is saved.
        bool inFileResults = false;
        friend bool operator==(const Focus&, const Focus&) = default;
    };

    // The slots the shell fills; each answers whether it acted.
    struct Callbacks {
        std::function<bool()> emptyFieldBackspace = [] { return false; };
        std::function<bool()> copySelectedFilePath = [] { return false; };
        std::function<bool()> copySelectedClipboard = [] { return false; };
        std::function<bool()> copySelectedFile = [] { return false; };
        std::function<bool(const KeyEvent&)> clipboardKey = [](const KeyEvent&) { return false; };
        std::function<bool()> fileReturn = [] { return false; };
        std::function<bool()> showFileInFinder = [] { return false; };
        std::function<void(bool alternate)> previewRun = [](bool) {};
        std::function<void(int rows)> previewMove = [](int) {};
        // Ends focus in the file results; the press then reaches the field.
        std::function<void()> restoreSearchFocus = [] {};
        // Leaves the field's caret at the end of its selection, with nothing selected.
        std::function<void()> collapseFieldSelection = [] {};
        // Quits Kivo; false when nobody handles it, and the press goes on to the field.
        std::function<bool()> quit = [] { return false; };
    };

    // Virtual key codes of the letters the routed shortcuts use.
    static constexpr int cKey = 8;
    static constexpr int nKey = 45;
    static constexpr int pKey = 35;

    explicit PanelKeyRouter(Callbacks& callbacks) : callbacks_(callbacks) {}

    // A key press on its way to the focused view; true when it was consumed here.
    bool keyPressed(const KeyEvent& event, const Focus& focus) const;
    // A Command shortcut offered before it becomes a key press; true when consumed.
    bool keyEquivalent(const KeyEvent& event, const Focus& focus) const;

    bool handleFileCopyShortcut(const KeyEvent& event, const Focus& focus) const;
    bool handleClipboardKey(const KeyEvent& event, const Focus& focus) const;
    bool handleFileResultKey(const KeyEvent& event, const Focus& focus) const;

private:
    Callbacks& callbacks_;
};

} // namespace kivo
