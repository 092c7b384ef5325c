// Key bindings as toolkits report them for menu items, read as a key character and modifiers.
#include "Platform/Linux/MenuKeyBinding.h"

#include <gtest/gtest.h>

using namespace kivo;

// Qt's "Ctrl+..." form and GTK's "<Control>..." form give the same modifier value for the same
// keys. For example, Ctrl+C and <Control>o both give 0, and Meta+F and <Super>comma both give 4 |
// 8.
TEST(MenuKeyBinding, ReadsQtAndGtkForms) {
    struct Case {
        const char* binding;
        std::optional<MenuKeyBinding> parsed;
    };
    // GTK letters come back upper-case and "comma" becomes ",". A binding made of ';' fields is
    // read from its last field, so "o;;" gives nullopt. A sequence, Del, Up, an unknown modifier
    // or an unclosed '<' also gives nullopt.
    const std::vector<Case> cases = {
        {"Ctrl+C", MenuKeyBinding{"C", 0}},
        {"Ctrl+Shift+S", MenuKeyBinding{"S", 1}},
        {"Alt+Ctrl+Q", MenuKeyBinding{"Q", 2}},
        {"Meta+F", MenuKeyBinding{"F", 4 | 8}},
        {"Shift+F5", MenuKeyBinding{"F5", 1 | 8}},
        {"Ctrl+,", MenuKeyBinding{",", 0}},
        {"Ctrl++", MenuKeyBinding{"+", 0}},
        {"Ctrl+;", MenuKeyBinding{";", 0}},
        {"<Control>o", MenuKeyBinding{"O", 0}},
        {"<Primary><Shift>z", MenuKeyBinding{"Z", 1}},
        {"<Super>comma", MenuKeyBinding{",", 4 | 8}},
        {"<Alt>f;<Alt>f:o;<Control>o", MenuKeyBinding{"O", 0}},
        {"o;;", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+K, Ctrl+C", std::nullopt},
        {"Ctrl+Del", std::nullopt},
        {"Ctrl+Up", std::nullopt},
        {"Hyperdrive+X", std::nullopt},
        {"<Control", std::nullopt},
    };
    // The binding is streamed into the message so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(MenuKeyBinding::parse(c.binding), c.parsed) << c.binding;
}
