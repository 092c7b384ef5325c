#pragma once
// The state of the menu commands of the app the launcher opened over.
#include "KivoCore/Accessibility/MenuReader.h"

#include <cstdint>
#include <string_view>
#include <variant>

namespace kivo {

class MenuState {
public:
    struct Ready {
        std::int64_t count = 0;  // commands read, before any privacy filtering
        // How the read ended: a silent bus or a slow app explains a short list.
        MenuRead::Outcome outcome = MenuRead::Outcome::read;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    struct Unavailable {  // no app to read menus from
        friend bool operator==(const Unavailable&, const Unavailable&) = default;
    };
    struct NeedsPermission {  // an app, but no Accessibility trust
        friend bool operator==(const NeedsPermission&, const NeedsPermission&) = default;
    };
    struct Reading {  // a read is under way and nothing is installed for this opening yet
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    using Value = std::variant<Ready, Unavailable, NeedsPermission, Reading>;

    static MenuState ready(std::int64_t count, MenuRead::Outcome outcome = MenuRead::Outcome::read) {
        return MenuState(Ready{count, outcome});
    }
    static MenuState unavailable() { return MenuState(Unavailable{}); }
    static MenuState needsPermission() { return MenuState(NeedsPermission{}); }
    static MenuState reading() { return MenuState(Reading{}); }

    const Value& value() const { return value_; }
    template <typename T>
    bool is() const { return std::holds_alternative<T>(value_); }
    template <typename T>
    const T* getIf() const { return std::get_if<T>(&value_); }

    // For the views: "ready", "unavailable", "needsPermission" or "reading".
    std::string_view kind() const {
        static constexpr std::string_view names[] = {"ready", "unavailable", "needsPermission", "reading"};
        return names[value_.index()];
    }

    friend bool operator==(const MenuState&, const MenuState&) = default;

private:
    explicit MenuState(Value value) : value_(value) {}
    Value value_;
};

} // namespace kivo
