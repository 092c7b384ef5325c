/*
 * Builds and answers accessibility trees held in memory. MemoryAccessibility keeps the apps by
 * pid, hands out node identities and records presses and hung reads; each MemoryAXNode checks its
 * liveness before answering, then reads or writes its own values under its own mutex. The JSON
 * loader turns an app description into a root node whose AXMenuBar attribute holds a tree of
 * menu-bar items, menus and submenu items, built by itemNode and menuNode calling each other.
 */
#include "Platform/Memory/MemoryAccessibility.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace kivo {

namespace {

// JSON null, arrays and objects give nothing, so the attribute is left unset; integers become
// 64-bit and other numbers double.
std::optional<AXValue> valueOf(const nlohmann::json& value) {
    if (value.is_boolean()) return AXValue(value.get<bool>());
    if (value.is_number_integer()) return AXValue(value.get<std::int64_t>());
    if (value.is_number_float()) return AXValue(value.get<double>());
    if (value.is_string()) return AXValue(value.get<std::string>());
    return std::nullopt;
}

// Only a present boolean true counts: "hung": 1 or "hung": "yes" reads as false.
bool flag(const nlohmann::json& item, const char* name) {
    const auto found = item.find(name);
    return found != item.end() && found->is_boolean() && found->get<bool>();
}

std::shared_ptr<MemoryAXNode> itemNode(MemoryAccessibility& ax, const nlohmann::json& item, const std::string& parent);

// A menu: the element that holds the items of a menu-bar item or of a submenu item.
std::shared_ptr<MemoryAXNode> menuNode(MemoryAccessibility& ax, const nlohmann::json& items, const std::string& label) {
    if (!items.is_array()) throw std::invalid_argument("a \"menu\" must be a list of items");
    // The menu carries its item's label, so with label "File" its items come out as "File > Open".
    auto menu = ax.makeNode(label);
    for (const auto& item : items) menu->addChild(itemNode(ax, item, label));
    return menu;
}

std::shared_ptr<MemoryAXNode> itemNode(MemoryAccessibility& ax, const nlohmann::json& item, const std::string& parent) {
    if (!item.is_object()) throw std::invalid_argument("a menu item must be an object");
    std::string title;
    if (const auto found = item.find("title"); found != item.end() && found->is_string()) title = found->get<std::string>();
    // Menu-bar items are passed an empty parent, so "File" keeps its bare title and its item
    // "Open" becomes "File > Open".
    const std::string label = parent.empty() ? title : parent + " > " + title;
    auto node = ax.makeNode(label);
    static constexpr std::pair<const char*, const char*> attributes[] = {
        {"title", "AXTitle"}, {"enabled", "AXEnabled"}, {"key", "AXMenuItemCmdChar"},
        {"modifiers", "AXMenuItemCmdModifiers"}};
    // A key whose value valueOf cannot map is skipped rather than stored.
    for (const auto& [key, attribute] : attributes)
        if (const auto found = item.find(key); found != item.end())
            if (auto value = valueOf(*found)) node->set(attribute, std::move(*value));
    if (const auto menu = item.find("menu"); menu != item.end()) node->addChild(menuNode(ax, *menu, label));
    // When both flags are set, dead is applied last and wins.
    if (flag(item, "hung")) node->setLiveness(MemoryAXNode::Liveness::hung);
    if (flag(item, "dead")) node->setLiveness(MemoryAXNode::Liveness::dead);
    if (flag(item, "pressFails")) node->setPressSucceeds(false);
    return node;
}

} // namespace

MemoryAXNode::MemoryAXNode(MemoryAccessibility& owner, std::string label)
    : owner_(owner), identity_(owner.nextIdentity()), label_(std::move(label)) {}

std::optional<AXValue> MemoryAXNode::attribute(std::string_view name) {
    // Counted before the liveness check, so reads of hung and dead elements count too.
    ++reads_;
    switch (liveness_.load()) {
    case Liveness::dead: return std::nullopt;
    // Answers nothing, as a dead element does, but lets the backend count the read when no
    // messaging timeout is set.
    case Liveness::hung: owner_.recordHungRead(); return std::nullopt;
    case Liveness::answering: break;
    }
    std::lock_guard lock(mutex_);
    if (name == "AXChildren") {
        // A fresh list built under the lock on each read: a reader keeps the children as they
        // were, even if setChildren replaces them afterwards.
        std::vector<AXElement> children;
        for (const auto& child : children_) children.emplace_back(child);
        return AXValue(std::move(children));
    }
    const auto found = values_.find(name);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool MemoryAXNode::press() {
    ++presses_;
    switch (liveness_.load()) {
    case Liveness::dead: return false;
    case Liveness::hung: owner_.recordHungRead(); return false;
    case Liveness::answering: break;
    }
    // Only a press that succeeds is added to the backend's pressed list.
    if (!pressSucceeds_) return false;
    owner_.recordPress(label_);
    return true;
}

bool MemoryAXNode::setAttribute(std::string_view name, const AXValue& value) {
    ++writes_;
    switch (liveness_.load()) {
    case Liveness::dead: return false;
    case Liveness::hung: owner_.recordHungRead(); return false;
    case Liveness::answering: break;
    }
    // A failed write stores nothing and never reaches the handler.
    if (!writesSucceed_) return false;
    WriteHandler handler;
    {
        std::lock_guard lock(mutex_);
        // Copied under the lock, so an onWrite from another thread does not swap the handler while
        // this copy runs.
        handler = writeHandler_;
        if (!handler) {
            values_[std::string(name)] = value;
            return true;
        }
    }
    // Outside the lock: the app it plays may rebuild this very element.
    return handler(std::string(name), value);
}

void MemoryAXNode::set(const std::string& name, AXValue value) {
    std::lock_guard lock(mutex_);
    values_[name] = std::move(value);
}

void MemoryAXNode::unset(const std::string& name) {
    std::lock_guard lock(mutex_);
    values_.erase(name);
}

void MemoryAXNode::addChild(std::shared_ptr<MemoryAXNode> child) {
    std::lock_guard lock(mutex_);
    children_.push_back(std::move(child));
}

void MemoryAXNode::setChildren(std::vector<std::shared_ptr<MemoryAXNode>> children) {
    std::lock_guard lock(mutex_);
    children_ = std::move(children);
}

void MemoryAXNode::onWrite(WriteHandler handler) {
    std::lock_guard lock(mutex_);
    writeHandler_ = std::move(handler);
}

bool MemoryAccessibility::isProcessTrustedWithPrompt() {
    ++prompts_;
    // Once granted, trust stays set; a prompt never takes it away.
    if (promptGrantsTrust_) trusted_ = true;
    return trusted_;
}

AXElement MemoryAccessibility::applicationElement(std::int32_t pid) {
    std::lock_guard lock(mutex_);
    // An unknown pid gets a new dead node on each call, with its own identity, labelled "pid 42"
    // for pid 42.
    if (const auto found = apps_.find(pid); found != apps_.end()) return AXElement(found->second);
    // Like a process that is gone: an element that answers nothing.
    auto gone = std::make_shared<MemoryAXNode>(*this, "pid " + std::to_string(pid));
    gone->setLiveness(MemoryAXNode::Liveness::dead);
    return AXElement(std::move(gone));
}

void MemoryAccessibility::setMessagingTimeout(Seconds timeout) {
    std::lock_guard lock(mutex_);
    timeout_ = timeout;
}

std::optional<Seconds> MemoryAccessibility::messagingTimeout() const {
    std::lock_guard lock(mutex_);
    return timeout_;
}

std::shared_ptr<MemoryAXNode> MemoryAccessibility::makeNode(std::string label) {
    return std::make_shared<MemoryAXNode>(*this, std::move(label));
}

void MemoryAccessibility::addApplication(std::int32_t pid, std::shared_ptr<MemoryAXNode> app) {
    std::lock_guard lock(mutex_);
    apps_[pid] = std::move(app);
}

// A missing or non-string "name" or "bundleIdentifier" becomes an empty string; only "pid" is
// required, and the app is always reported active.
RunningApplication MemoryAccessibility::addApplication(const nlohmann::json& description) {
    if (!description.is_object()) throw std::invalid_argument("an app must be an object");
    const auto text = [&](const char* key) {
        const auto found = description.find(key);
        return found != description.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    RunningApplication app;
    app.localizedName = text("name");
    app.bundleIdentifier = text("bundleIdentifier");
    const auto pid = description.find("pid");
    if (pid == description.end() || !pid->is_number_integer())
        throw std::invalid_argument("an app needs a whole-number \"pid\"");
    app.processIdentifier = pid->get<std::int32_t>();
    app.isActive = true;

    auto root = makeNode(app.localizedName);
    if (const auto bar = description.find("menuBar"); bar != description.end()) {
        if (!bar->is_array()) throw std::invalid_argument("\"menuBar\" must be a list of menus");
        auto menuBar = makeNode("menu bar");
        for (const auto& item : *bar) menuBar->addChild(itemNode(*this, item, ""));
        // The menu bar is reached only through this attribute, not as a child of the root.
        root->set("AXMenuBar", AXValue(AXElement(menuBar)));
    }
    addApplication(app.processIdentifier, std::move(root));
    return app;
}

RunningApplication MemoryAccessibility::addApplication(const std::string& jsonText) {
    nlohmann::json description;
    try {
        description = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {
        // Parse errors are rethrown as std::invalid_argument, like a description of the wrong
        // shape, carrying the parser's message.
        throw std::invalid_argument(std::string("not JSON: ") + error.what());
    }
    return addApplication(description);
}

std::vector<std::string> MemoryAccessibility::pressed() const {
    std::lock_guard lock(mutex_);
    return pressed_;
}

void MemoryAccessibility::recordHungRead() {
    std::lock_guard lock(mutex_);
    // Hung reads made after a timeout is set are not counted, since a bounded wait would have
    // ended.
    if (!timeout_) ++unboundedHungReads_;
}

void MemoryAccessibility::recordPress(const std::string& label) {
    std::lock_guard lock(mutex_);
    pressed_.push_back(label);
}

// Pre-incremented atomically, so the first node is "memory-1" and each later node gets the next
// number.
std::string MemoryAccessibility::nextIdentity() { return "memory-" + std::to_string(++nextIdentity_); }

} // namespace kivo
