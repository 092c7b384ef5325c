#pragma once
// libatspi connects a process to one accessibility bus for its whole life, so every test of this
// binary shares one private bus and one backend over it, made on first use. The backend types the
// keys of menu items through XTest where the app's bridge cannot take a press, as the app's does.
#include "Platform/Linux/Atspi/AtspiAccessibility.h"
#include "Platform/Linux/XTestAppKeyboard.h"
#include "tests/Support/AccessibilityBus.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace kivo::testing {

struct SharedAccessibilityBus {
    std::unique_ptr<AccessibilityBus> bus;  // none without an X display
    std::optional<std::string> startError;
    std::unique_ptr<XTestAppKeyboard> keyboard;
    std::unique_ptr<AtspiAccessibility> ax;  // ended before the bus and the keyboard

    static SharedAccessibilityBus& get() {
        static SharedAccessibilityBus shared = [] {
            SharedAccessibilityBus made;
            const char* display = std::getenv("DISPLAY");
            if (!display || !*display) return made;
            made.bus = std::make_unique<AccessibilityBus>();
            made.startError = made.bus->start();
            made.keyboard = std::make_unique<XTestAppKeyboard>();
            if (!made.startError) made.ax = std::make_unique<AtspiAccessibility>(made.keyboard.get());
            return made;
        }();
        return shared;
    }
};

} // namespace kivo::testing
