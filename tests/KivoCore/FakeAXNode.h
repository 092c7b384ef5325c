#pragma once
// Accessibility nodes with a chosen identity, standing in for another app's elements.
#include "Platform/AXElement.h"

#include <atomic>
#include <memory>
#include <string>

namespace kivo::testing {

class FakeAXNode : public AXNode {
public:
    explicit FakeAXNode(std::string identity) : identity_(std::move(identity)) {}
    std::string identity() const override { return identity_; }

    // Counts presses, which may come from a worker thread, and answers with a chosen result.
    bool press() override {
        ++presses_;
        return pressSucceeds_;
    }
    void setPressSucceeds(bool succeeds) { pressSucceeds_ = succeeds; }
    int presses() const { return presses_; }

private:
    std::string identity_;
    std::atomic<bool> pressSucceeds_ = true;
    std::atomic<int> presses_ = 0;
};

// A second backend whose identities may coincide with the first one's.
class OtherAXNode : public FakeAXNode {
public:
    using FakeAXNode::FakeAXNode;
};

inline AXElement element(const std::string& identity) { return AXElement(std::make_shared<FakeAXNode>(identity)); }

} // namespace kivo::testing
