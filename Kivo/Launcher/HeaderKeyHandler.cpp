#include "Kivo/Launcher/HeaderKeyHandler.h"

#include "Platform/KeyCodes.h"

#include <algorithm>
#include <charconv>

namespace kivo {

namespace {

using Kind = FeedbackBanner::Kind;

} // namespace

bool HeaderKeyHandler::keyPressed(const KeyEvent& event) const {
    // Qt reports Shift or Ctrl pressed alone; a Mac never does, so such a press means nothing here.
    if (event.isModifierOnly) return false;

    if (event.isReturn()) {
        if (event.hasExactly(keycodes::cmdKey)) {
            if (target_.shownRowCount() == 0) return false;
            target_.runSelected(true);
            return true;
        }
        // Shift-Return submits a field as Return does; Option-Return belongs to the panel's file results.
        if (event.hasExactly(0) || event.hasExactly(keycodes::shiftKey)) {
            submit();
            return true;
        }
        return false;
    }
    if (event.is(KeyEvent::spaceKey) && event.hasExactly(0)) return target_.enterFilesShortcut();
    if (event.is(KeyEvent::downArrowKey)) {
        moveDown();
        return true;
    }
    if (event.is(KeyEvent::upArrowKey)) {
        target_.moveSelection(-1);
        return true;
    }
    if (event.is(KeyEvent::tabKey)) {
        target_.toggleScope();
        return true;
    }
    // Escape and paging ignore modifiers, so they come before the Control letters that pass the rest on.
    if (event.is(KeyEvent::escapeKey)) {
        escape();
        return true;
    }
    if (event.is(KeyEvent::pageDownKey)) {
        target_.moveSelection(KeyEvent::pageStep);
        return true;
    }
    if (event.is(KeyEvent::pageUpKey)) {
        target_.moveSelection(-KeyEvent::pageStep);
        return true;
    }
    if (event.hasExactly(keycodes::controlKey)) {
        // Control-N and Control-P type U+000E and U+0010 where Control makes control characters.
        if (event.text == "n" || event.text == "\x0E") {
            moveDown();
            return true;
        }
        if (event.text == "p" || event.text == "\x10") {
            target_.moveSelection(-1);
            return true;
        }
        return false;
    }
    if (event.hasExactly(keycodes::cmdKey) && runByPosition(event)) return true;
    return false;
}

void HeaderKeyHandler::submit() const {
    const std::optional<Kind> kind = target_.feedback();
    if (kind && *kind != Kind::noMatches) {
        target_.runFeedback(*kind);
        return;
    }
    if (target_.shownRowCount() > 0) target_.runSelected(false);
    else if (!kind) target_.runSelectedOnceListed();
}

void HeaderKeyHandler::moveDown() const {
    const std::optional<Kind> kind = target_.feedback();
    // The no-matches banner of the Files scope has no button to move to.
    if (!kind || (*kind == Kind::noMatches && target_.scope() == KivoPreferences::Scope::files))
        target_.moveSelection(1);
    else
        target_.focusFeedback();
}

bool HeaderKeyHandler::runByPosition(const KeyEvent& event) const {
    // Digits of other scripts are no position; the press then types as usual.
    const std::string& text = event.text;
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::size_t position = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), position);
    if (error != std::errc() || end != text.data() + text.size() || position == 0) return false;
    if (position <= target_.shownRowCount()) target_.runShownRow(position - 1, false);
    return true;
}

void HeaderKeyHandler::escape() const {
    if (target_.closePreview()) return;
    if (!target_.queryIsEmpty())
        target_.clearQuery();
    else
        target_.close();
}

} // namespace kivo
