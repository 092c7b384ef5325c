#include "Platform/Linux/Atspi/AtspiAccessibility.h"

#include "Platform/Linux/Atspi/AtspiCalls.h"
#include "Platform/Linux/Atspi/AtspiPress.h"
#include "Platform/Linux/Atspi/AtspiSession.h"
#include "Platform/Linux/Atspi/AtspiWindows.h"
#include "Platform/Linux/MenuKeyBinding.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

namespace {

using Session = AtspiAccessibility::Session;
using namespace atspi;

// Looking for the menu bar visits at most this many elements, so a window with a huge table
// costs no more than a small one.
constexpr int menuBarSearchBudget = 600;
constexpr int menuBarSearchDepth = 6;
constexpr int connectTimeoutMilliseconds = 2000;
// Until the reader sets its own.
constexpr int defaultTimeoutMilliseconds = 500;

// Absent when the states could not be read. Qt reports no states at all for a disabled item.
std::optional<bool> enabledOf(AtspiAccessible* accessible) {
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    if (!states) return std::nullopt;
    const bool defunct = atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
    const bool enabled =
        atspi_state_set_contains(states, ATSPI_STATE_ENABLED) || atspi_state_set_contains(states, ATSPI_STATE_SENSITIVE);
    g_object_unref(states);
    if (defunct) return std::nullopt;
    return enabled;
}

bool isActive(AtspiAccessible* accessible) { return hasState(accessible, ATSPI_STATE_ACTIVE); }

// Menu items report their shortcut on their first action; asking for the count first would cost a
// round trip per item.
std::optional<MenuKeyBinding> keyBindingOf(AtspiAccessible* accessible) {
    const auto text = keyBindingText(accessible);
    if (!text) return std::nullopt;
    return MenuKeyBinding::parse(*text);
}

bool isMenuContainer(AtspiRole value) { return value == ATSPI_ROLE_POPUP_MENU; }

Ref findMenuBar(AtspiAccessible* app) {
    std::vector<Ref> windows = childrenOf(app);
    // The active window's menu bar is the one the user sees.
    std::stable_partition(windows.begin(), windows.end(), [](const Ref& window) { return isActive(window.get()); });
    std::deque<std::pair<Ref, int>> queue;
    for (auto& window : windows) queue.emplace_back(std::move(window), 1);
    int budget = menuBarSearchBudget;
    while (!queue.empty() && budget-- > 0) {
        auto [node, depth] = std::move(queue.front());
        queue.pop_front();
        const AtspiRole value = role(node.get());
        if (value == ATSPI_ROLE_MENU_BAR) return node;
        if (depth >= menuBarSearchDepth || value == ATSPI_ROLE_MENU || isMenuContainer(value)) continue;
        for (auto& child : childrenOf(node.get())) queue.emplace_back(std::move(child), depth + 1);
    }
    return {};
}

class AtspiNode final : public AXNode {
public:
    // What the element stands for in the shape the menu reader walks.
    enum class Kind {
        application,  // the app: "AXMenuBar"
        menuBar,      // "AXChildren": the placeholder, then the top-level menus
        placeholder,  // where the system menu would be
        item,         // a top-level menu or a menu item: title, state, key, and its menu
        menu,         // the items of an item's menu
    };

    AtspiNode(std::shared_ptr<Session> session, Ref accessible, Kind kind)
        : session_(std::move(session)), accessible_(std::move(accessible)), kind_(kind) {}

    std::string identity() const override {
        if (!accessible_) return "placeholder";
        const char* suffix = kind_ == Kind::menu ? "#menu" : kind_ == Kind::menuBar ? "#bar" : "";
        return identityOf(accessible_.get()) + suffix;
    }

    std::optional<AXValue> attribute(std::string_view name) override {
        std::lock_guard lock(session_->lock);
        if (!session_->ready()) return std::nullopt;
        return read(name);
    }

    std::vector<std::optional<AXValue>> attributes(const std::vector<std::string>& names) override {
        std::lock_guard lock(session_->lock);
        std::vector<std::optional<AXValue>> values(names.size());
        if (!session_->ready()) return values;
        for (std::size_t at = 0; at < names.size(); ++at) values[at] = read(names[at]);
        return values;
    }

    bool press() override {
        std::lock_guard write(session_->writing);
        std::vector<AppKeyboard::Chord> keys;
        std::int32_t pid = 0;
        {
            std::lock_guard lock(session_->lock);
            if (!session_->ready() || !accessible_ || kind_ != Kind::item) return false;
            AtspiAccessible* item = accessible_.get();
            // Qt takes a press on a disabled item and does nothing; an app that is gone has no states.
            if (enabledOf(item) != true) return false;
            if (session_->keyboard && !takesActionsSafely(item)) {
                GErrorHolder error;
                pid = static_cast<std::int32_t>(atspi_accessible_get_process_id(item, error.out()));
                if (auto route = keyRoute(item); route && !error && pid > 0) keys = std::move(*route);
            }
            // Without keys that reach it, the item is pressed through its action all the same.
            if (keys.empty()) return sendPress(item);
        }
        // Typing waits for the focus to come back to the app: the bus stays free meanwhile.
        return session_->keyboard->type(pid, keys);
    }

private:
    std::optional<AXValue> read(std::string_view name) {
        if (!accessible_) {
            if (name == "AXChildren") return AXValue(std::vector<AXElement>{});
            if (name == "AXTitle") return AXValue(std::string());
            return std::nullopt;
        }
        AtspiAccessible* accessible = accessible_.get();
        switch (kind_) {
        case Kind::application:
            if (name == "AXMenuBar") {
                Ref bar = findMenuBar(accessible);
                if (!bar) return std::nullopt;
                return AXValue(AXElement(std::make_shared<AtspiNode>(session_, bar, Kind::menuBar)));
            }
            if (name == "AXTitle") return titled(nameOf(accessible));
            return windowAttribute(session_, accessible_, name);
        case Kind::menuBar:
            if (name != "AXChildren") return std::nullopt;
            {
                std::vector<AXElement> children{AXElement(std::make_shared<AtspiNode>(session_, Ref(), Kind::placeholder))};
                for (auto& child : childrenOf(accessible))
                    children.emplace_back(std::make_shared<AtspiNode>(session_, std::move(child), Kind::item));
                return AXValue(std::move(children));
            }
        case Kind::menu:
            if (name != "AXChildren") return std::nullopt;
            return items(accessible);
        case Kind::item: return readItem(accessible, name);
        case Kind::placeholder: return std::nullopt;
        }
        return std::nullopt;
    }

    std::optional<AXValue> readItem(AtspiAccessible* accessible, std::string_view name) {
        if (name == "AXTitle") return titled(nameOf(accessible));
        if (name == "AXEnabled") {
            if (const auto enabled = enabledOf(accessible)) return AXValue(*enabled);
            return std::nullopt;
        }
        if (name == "AXMenuItemCmdChar" || name == "AXMenuItemCmdModifiers") {
            if (!binding_) binding_ = keyBindingOf(accessible);
            if (!*binding_) return std::nullopt;
            if (name == "AXMenuItemCmdChar") return AXValue((*binding_)->character);
            return AXValue((*binding_)->modifiers);
        }
        if (name != "AXChildren") return std::nullopt;
        // Qt hangs a menu element under an item that opens one; GTK puts the items straight
        // under a menu, which then stands for its own menu element.
        std::vector<Ref> children = childrenOf(accessible);
        std::vector<AXElement> menus;
        for (auto& child : children)
            if (isMenuContainer(role(child.get())))
                menus.emplace_back(std::make_shared<AtspiNode>(session_, std::move(child), Kind::menu));
        if (menus.empty() && !children.empty() && role(accessible) == ATSPI_ROLE_MENU)
            menus.emplace_back(std::make_shared<AtspiNode>(session_, accessible_, Kind::menu));
        return AXValue(std::move(menus));
    }

    AXValue items(AtspiAccessible* accessible) {
        std::vector<AXElement> items;
        for (auto& child : childrenOf(accessible))
            items.emplace_back(std::make_shared<AtspiNode>(session_, std::move(child), Kind::item));
        return AXValue(std::move(items));
    }

    static std::optional<AXValue> titled(std::optional<std::string> name) {
        if (!name) return std::nullopt;
        return AXValue(std::move(*name));
    }

    std::shared_ptr<Session> session_;
    Ref accessible_;
    Kind kind_;
    std::optional<std::optional<MenuKeyBinding>> binding_;
};

} // namespace

bool Session::ready() {
    if (failed) return false;
    if (!initialised) {
        // A failed start is final: libatspi takes a second start for done and would abort the
        // process on its next call.
        if (atspi_init() > 1) {
            failed = true;
            return false;
        }
        context = g_main_context_new();
        atspi_set_main_context(context);
        initialised = true;
    }
    // The direct connection libatspi opens to each app stays on GLib's default main context,
    // which no thread of Kivo's runs (QtOwnEventLoop): it is read only inside calls made here,
    // under the lock. Moving it elsewhere races with libatspi, which moves it back at each call.
    while (g_main_context_iteration(context, FALSE)) {}
    return true;
}

bool Session::check() {
    bool answers = false;
    {
        std::lock_guard guard(lock);
        if (ready()) {
            AtspiAccessible* desktop = atspi_get_desktop(0);
            GErrorHolder error;
            if (desktop) atspi_accessible_get_child_count(desktop, error.out());
            answers = desktop && !error;
            if (desktop) g_object_unref(desktop);
        }
    }
    trusted = answers;
    lastCheck = std::chrono::steady_clock::now().time_since_epoch().count();
    return answers;
}

AtspiAccessibility::AtspiAccessibility(AppKeyboard* keyboard) : session_(std::make_shared<Session>()) {
    session_->keyboard = keyboard;
    {
        std::lock_guard guard(session_->lock);
        atspi_set_timeout(defaultTimeoutMilliseconds, connectTimeoutMilliseconds);
    }
    session_->checking = true;
    session_->checker = std::jthread([session = session_] {
        session->check();
        session->checking = false;
    });
}

AtspiAccessibility::~AtspiAccessibility() {
    if (session_->checker.joinable()) session_->checker.join();
}

bool AtspiAccessibility::isProcessTrusted() {
    // A bus that appears or goes away is noticed within a couple of seconds, without blocking.
    constexpr auto recheckAfter = std::chrono::seconds(2);
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto last = session_->lastCheck.load();
    if (last != 0 && now - last > std::chrono::nanoseconds(recheckAfter).count() && !session_->checking.exchange(true)) {
        if (session_->checker.joinable()) session_->checker.join();
        session_->checker = std::jthread([session = session_] {
            session->check();
            session->checking = false;
        });
    }
    return session_->trusted;
}

bool AtspiAccessibility::checkTrust() {
    if (session_->checker.joinable()) session_->checker.join();
    return session_->check();
}

AXElement AtspiAccessibility::applicationElement(std::int32_t pid) {
    std::lock_guard guard(session_->lock);
    if (!session_->ready()) return AXElement(std::make_shared<AtspiNode>(session_, Ref(), AtspiNode::Kind::application));
    Ref found;
    if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
        for (auto& app : childrenOf(desktop)) {
            GErrorHolder error;
            const guint appPid = atspi_accessible_get_process_id(app.get(), error.out());
            if (!error && appPid == static_cast<guint>(pid)) {
                found = app;
                break;
            }
        }
        g_object_unref(desktop);
    }
    // States and names may have changed since an earlier read of this app.
    if (found) atspi_accessible_clear_cache(found.get());
    return AXElement(std::make_shared<AtspiNode>(session_, found, AtspiNode::Kind::application));
}

void AtspiAccessibility::setMessagingTimeout(Seconds timeout) {
    const auto milliseconds = std::max(1, static_cast<gint>(std::chrono::duration<double, std::milli>(timeout).count()));
    std::lock_guard guard(session_->lock);
    // An app libatspi met moments ago gets longer to answer; a bounded read leaves it little more
    // than its own wait.
    atspi_set_timeout(milliseconds, std::min(connectTimeoutMilliseconds, 4 * milliseconds));
}

bool AtspiAccessibility::answers() { return session_->check(); }

} // namespace kivo
