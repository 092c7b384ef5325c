#include "Kivo/Keys/MenuKey.h"

#include "Platform/KeyCodes.h"

#include <QString>

namespace kivo {

std::optional<int> MenuKey::keyCode() const {
    // Printable ASCII characters are their own keysyms.
    if (key < 0x20 || key > 0x7E) return std::nullopt;
    return keycodes::macKeyCode(static_cast<std::uint32_t>(key));
}

bool MenuKey::matches(const KeyEvent& event) const {
    const std::optional<int> code = keyCode();
    return code && !event.isModifierOnly && event.is(*code) && event.hasExactly(modifiers);
}

QKeySequence MenuKey::sequence() const {
    // Built from the portable text form so the sequence reads the same in every locale.
    QString text;
    if (modifiers & keycodes::cmdKey) text += QStringLiteral("Ctrl+");
    if (modifiers & keycodes::controlKey) text += QStringLiteral("Meta+");
    if (modifiers & keycodes::optionKey) text += QStringLiteral("Alt+");
    if (modifiers & keycodes::shiftKey) text += QStringLiteral("Shift+");
    text += QChar::fromLatin1(key).toUpper();
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

} // namespace kivo
