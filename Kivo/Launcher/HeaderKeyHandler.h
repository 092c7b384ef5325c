#pragma once
// The search field's own keys: arrows and paging move the selection, Return runs the selected
// row or the banner's action, Command with a digit runs a row by position, Tab cycles the scope,
// Space in the empty field starts a temporary file search, Escape closes the preview, clears the
// query or closes the launcher. Every other press goes on to the field.
#include "Kivo/Keys/KeyEvent.h"
#include "Kivo/Launcher/HeaderKeyTarget.h"

namespace kivo {

class HeaderKeyHandler {
public:
    explicit HeaderKeyHandler(HeaderKeyTarget& target) : target_(target) {}

    // Key-downs and repeats alike. True when the press was consumed; false passes it on.
    bool keyPressed(const KeyEvent& event) const;
    // Return without Command.
    void submit() const;

private:
    void moveDown() const;
    bool runByPosition(const KeyEvent& event) const;
    void escape() const;

    HeaderKeyTarget& target_;
};

} // namespace kivo
