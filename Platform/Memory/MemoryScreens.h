#pragma once
// Displays given by the caller, for tests and tools.
#include "Platform/Screens.h"

namespace kivo {

class MemoryScreens final : public Screens {
public:
    MemoryScreens() = default;
    explicit MemoryScreens(std::vector<Screen> screens) : screens_(std::move(screens)) {}

    std::vector<Screen> screens() const override { return screens_; }
    void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }

private:
    std::vector<Screen> screens_;
};

} // namespace kivo
