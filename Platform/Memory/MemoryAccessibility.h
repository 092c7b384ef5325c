#pragma once
// Accessibility over apps held in memory: element trees built in code or from a small JSON
// description of a menu bar. Elements can be made hung (every read gives up, as after the
// messaging timeout) or dead (the app quit); presses are recorded, and writes are stored where a
// reader sees them, or handed to a hook that plays the app. A tree may change while readers walk
// it. The backend must outlive every element it handed out.
#include "Platform/AXWritable.h"
#include "Platform/Accessibility.h"
#include "Platform/RunningApplication.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class MemoryAccessibility;

class MemoryAXNode final : public AXNode, public AXWritable {
public:
    enum class Liveness { answering, hung, dead };

    // `label` names the element in what the backend records; it need not be unique.
    MemoryAXNode(MemoryAccessibility& owner, std::string label);

    std::string identity() const override { return identity_; }
    const std::string& label() const { return label_; }
    std::optional<AXValue> attribute(std::string_view name) override;
    bool press() override;
    bool setAttribute(std::string_view name, const AXValue& value) override;

    // Called with a written attribute and value instead of storing it; answers whether the app
    // took it. Runs on the writer's thread.
    using WriteHandler = std::function<bool(const std::string& name, const AXValue& value)>;

    void set(const std::string& name, AXValue value);
    void unset(const std::string& name);
    void addChild(std::shared_ptr<MemoryAXNode> child);
    void setChildren(std::vector<std::shared_ptr<MemoryAXNode>> children);
    void setLiveness(Liveness liveness) { liveness_ = liveness; }
    void setPressSucceeds(bool succeeds) { pressSucceeds_ = succeeds; }
    // Writes fail while false; without a handler a write that succeeds is stored.
    void setWritesSucceed(bool succeed) { writesSucceed_ = succeed; }
    void onWrite(WriteHandler handler);

    int presses() const { return presses_; }
    int reads() const { return reads_; }
    int writes() const { return writes_; }

private:
    MemoryAccessibility& owner_;
    std::string identity_;
    std::string label_;
    mutable std::mutex mutex_;
    std::map<std::string, AXValue, std::less<>> values_;
    std::vector<std::shared_ptr<MemoryAXNode>> children_;
    WriteHandler writeHandler_;
    std::atomic<Liveness> liveness_ = Liveness::answering;
    std::atomic<bool> pressSucceeds_ = true;
    std::atomic<bool> writesSucceed_ = true;
    std::atomic<int> presses_ = 0;
    std::atomic<int> reads_ = 0;
    std::atomic<int> writes_ = 0;
};

class MemoryAccessibility final : public Accessibility {
public:
    MemoryAccessibility() = default;
    MemoryAccessibility(const MemoryAccessibility&) = delete;
    MemoryAccessibility& operator=(const MemoryAccessibility&) = delete;

    bool isProcessTrusted() override { return trusted_; }
    bool isProcessTrustedWithPrompt() override;
    AXElement applicationElement(std::int32_t pid) override;
    void setMessagingTimeout(Seconds timeout) override;

    void setTrusted(bool trusted) { trusted_ = trusted; }
    // Granted by the prompt, as a user would.
    void setPromptGrantsTrust(bool grants) { promptGrantsTrust_ = grants; }
    int prompts() const { return prompts_; }

    std::shared_ptr<MemoryAXNode> makeNode(std::string label);
    void addApplication(std::int32_t pid, std::shared_ptr<MemoryAXNode> app);
    // An app described as {"pid", "name", "bundleIdentifier", "menuBar": [menu-bar items]}; each
    // item has an optional "title", "enabled", "key" (the key character) and "modifiers" (the
    // menu-item modifier mask), each stored as the JSON value's own kind; "menu" lists the items
    // of the menu it opens; "hung", "dead" and "pressFails" script how it answers. Throws
    // std::invalid_argument when the description is not of that shape.
    RunningApplication addApplication(const nlohmann::json& description);
    RunningApplication addApplication(const std::string& jsonText);

    std::optional<Seconds> messagingTimeout() const;
    // Reads of hung elements made before any messaging timeout was set: a real app would have
    // kept the reader waiting for good.
    int unboundedHungReads() const { return unboundedHungReads_; }
    // Labels of the elements pressed successfully, in order.
    std::vector<std::string> pressed() const;

private:
    friend class MemoryAXNode;
    void recordHungRead();
    void recordPress(const std::string& label);
    std::string nextIdentity();

    mutable std::mutex mutex_;
    std::map<std::int32_t, std::shared_ptr<MemoryAXNode>> apps_;
    std::optional<Seconds> timeout_;
    std::vector<std::string> pressed_;
    std::atomic<bool> trusted_ = true;
    std::atomic<bool> promptGrantsTrust_ = false;
    std::atomic<int> prompts_ = 0;
    std::atomic<int> unboundedHungReads_ = 0;
    std::atomic<int> nextIdentity_ = 0;
};

} // namespace kivo
