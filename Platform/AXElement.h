#pragma once
// A cheaply copyable handle on one accessibility element of another app. The
// backend (AT-SPI, or a memory tree in tests) supplies the node behind it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace kivo {

class AXNode {
public:
    virtual ~AXNode() = default;
    // A backend may hand out several node objects for one element; they share this
    // identity, and distinct elements of the same backend never do.
    virtual std::string identity() const = 0;
    // Performs the element's press action and blocks until the app has answered, so it is
    // never called on the main thread. False when the app refused or did not answer in
    // time, and for a backend that cannot press at all.
    virtual bool press() { return false; }
};

class AXElement {
public:
    AXElement() = default;  // no element: equal only to another empty handle
    explicit AXElement(std::shared_ptr<AXNode> node) : node_(std::move(node)) {}

    const std::shared_ptr<AXNode>& node() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

    friend bool operator==(const AXElement& a, const AXElement& b) {
        if (a.node_ == b.node_) return true;
        if (!a.node_ || !b.node_) return false;
        const AXNode& x = *a.node_;
        const AXNode& y = *b.node_;
        return typeid(x) == typeid(y) && x.identity() == y.identity();
    }

    std::size_t hash() const { return node_ ? std::hash<std::string>{}(node_->identity()) : 0; }

private:
    std::shared_ptr<AXNode> node_;
};

} // namespace kivo

template <>
struct std::hash<kivo::AXElement> {
    std::size_t operator()(const kivo::AXElement& element) const { return element.hash(); }
};
