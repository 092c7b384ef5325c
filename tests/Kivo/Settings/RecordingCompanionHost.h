#pragma once
// A settings window that only records what its owner asks of it, and lets a test play the
// desktop: the close button, minimizing, key presses.
#include "Kivo/Settings/CompanionWindowHost.h"

#include <string>
#include <vector>

namespace kivo::testing {

class RecordingCompanionHost final : public CompanionWindowHost {
public:
    bool visible = false;
    bool miniaturized = false;
    std::vector<std::string> calls;

    bool isVisible() const override { return visible; }
    bool isMiniaturized() const override { return miniaturized; }
    void deminiaturize() override {
        miniaturized = false;
        calls.push_back("deminiaturize");
    }
    void makeKeyAndOrderFront() override {
        visible = true;
        calls.push_back("makeKeyAndOrderFront");
    }
    void orderOut() override {
        visible = false;
        calls.push_back("orderOut");
    }
};

} // namespace kivo::testing
