#pragma once
// A cheaply copyable handle on one accessibility element of another app. The
// backend (AT-SPI, or a memory tree in tests) supplies the node behind it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace kivo {

struct AXPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const AXPoint&, const AXPoint&) = default;
};

struct AXSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const AXSize&, const AXSize&) = default;
};

// Screen coordinates, origin at the top left of the main display.
struct AXRect {
    AXPoint origin;
    AXSize size;
    friend bool operator==(const AXRect&, const AXRect&) = default;
};

class AXNode;

class AXElement {
public:
    AXElement() = default;  // no element: equal only to another empty handle
    explicit AXElement(std::shared_ptr<AXNode> node) : node_(std::move(node)) {}

    const std::shared_ptr<AXNode>& node() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

    friend bool operator==(const AXElement& a, const AXElement& b);
    std::size_t hash() const;

private:
    std::shared_ptr<AXNode> node_;
};

// One attribute value; a value of a kind the reader did not ask for reads as absent to it.
using AXValue = std::variant<bool, std::int64_t, double, std::string, AXElement, std::vector<AXElement>, AXPoint, AXSize>;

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

    // These block on the other app like press(). An attribute the element lacks, or that the
    // app did not answer for within the messaging timeout, is absent.
    virtual std::optional<AXValue> attribute(std::string_view name);
    // One answer per name, in name order; a backend that can ask for several at once does.
    virtual std::vector<std::optional<AXValue>> attributes(const std::vector<std::string>& names);
};

inline bool operator==(const AXElement& a, const AXElement& b) {
    if (a.node_ == b.node_) return true;
    if (!a.node_ || !b.node_) return false;
    const AXNode& x = *a.node_;
    const AXNode& y = *b.node_;
    return typeid(x) == typeid(y) && x.identity() == y.identity();
}

inline std::size_t AXElement::hash() const { return node_ ? std::hash<std::string>{}(node_->identity()) : 0; }

inline std::optional<AXValue> AXNode::attribute(std::string_view) { return std::nullopt; }

inline std::vector<std::optional<AXValue>> AXNode::attributes(const std::vector<std::string>& names) {
    std::vector<std::optional<AXValue>> values;
    values.reserve(names.size());
    for (const auto& name : names) values.push_back(attribute(name));
    return values;
}

} // namespace kivo

template <>
struct std::hash<kivo::AXElement> {
    std::size_t operator()(const kivo::AXElement& element) const { return element.hash(); }
};
