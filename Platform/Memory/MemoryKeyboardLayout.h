#pragma once
// A keyboard layout with the characters a test gives it; every other key has none.
#include "Platform/KeyboardLayout.h"

#include <map>

namespace kivo {

class MemoryKeyboardLayout final : public KeyboardLayout {
public:
    explicit MemoryKeyboardLayout(std::map<int, std::string> characters = {})
        : characters_(std::move(characters)) {}

    void setCharacters(std::map<int, std::string> characters) { characters_ = std::move(characters); }

protected:
    std::optional<std::string> character(int keyCode) const override {
        const auto found = characters_.find(keyCode);
        if (found == characters_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<int, std::string> characters_;
};

} // namespace kivo
