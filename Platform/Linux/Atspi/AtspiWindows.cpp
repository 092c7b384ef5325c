#include "Platform/Linux/Atspi/AtspiWindows.h"

#include "Platform/Linux/Atspi/AtspiElementReads.h"
#include "Platform/Linux/Atspi/AtspiPlacement.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace kivo {

using namespace atspi;
using Session = AtspiAccessibility::Session;

namespace {

// Looking for the split view visits at most this many elements below a window.
constexpr int splitSearchBudget = 400;
constexpr int splitSearchDepth = 10;

// A divider is thin: toolkits that draw the split's handle as an element of its own give it a few
// pixels across.
constexpr int thickestDivider = 16;

// A split pane, or a plain container whose children a separator divides into two sides.
bool isSplitView(AtspiRole value, const std::vector<Ref>& children) {
    if (value == ATSPI_ROLE_SPLIT_PANE) return children.size() >= 2;
    if (!isContainer(value) || children.size() < 3) return false;
    for (std::size_t at = 1; at + 1 < children.size(); ++at)
        if (role(children[at].get()) == ATSPI_ROLE_SEPARATOR) return true;
    return false;
}

Ref findSplitView(AtspiAccessible* window) {
    std::deque<std::pair<Ref, int>> queue;
    for (auto& child : childrenOf(window)) queue.emplace_back(std::move(child), 1);
    int budget = splitSearchBudget;
    while (!queue.empty() && budget-- > 0) {
        auto [node, depth] = std::move(queue.front());
        queue.pop_front();
        const AtspiRole value = role(node.get());
        if (value == ATSPI_ROLE_MENU_BAR || value == ATSPI_ROLE_TOOL_BAR || value == ATSPI_ROLE_MENU) continue;
        std::vector<Ref> children = childrenOf(node.get());
        if (isSplitView(value, children)) return node;
        if (depth >= splitSearchDepth) continue;
        for (auto& child : children) queue.emplace_back(std::move(child), depth + 1);
    }
    return {};
}

// The sides of a split view as they show, left to right or top to bottom, without hidden ones:
// some toolkits list them in the order they were made and keep a hidden handle among them.
std::vector<std::pair<Ref, std::optional<AtspiRect>>> shownInOrder(std::vector<Ref> children) {
    std::vector<std::pair<Ref, std::optional<AtspiRect>>> shown;
    for (Ref& child : children) {
        auto rect = extentsOf(child.get());
        if (rect && (rect->width == 0 || rect->height == 0)) continue;
        if (!hasState(child.get(), ATSPI_STATE_SHOWING) && !hasState(child.get(), ATSPI_STATE_VISIBLE)) continue;
        shown.emplace_back(std::move(child), rect);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        if (!a.second || !b.second) return a.second.has_value() && !b.second.has_value();
        return std::pair(a.second->x, a.second->y) < std::pair(b.second->x, b.second->y);
    });
    return shown;
}

bool isDivider(AtspiAccessible* accessible, const std::optional<AtspiRect>& rect) {
    const AtspiRole value = role(accessible);
    if (value == ATSPI_ROLE_SEPARATOR) return true;
    if (!isContainer(value) || !rect || std::min(rect->width, rect->height) > thickestDivider) return false;
    GErrorHolder error;
    return atspi_accessible_get_child_count(accessible, error.out()) == 0 && !error;
}

class AtspiWindowNode final : public AXNode, public AXWritable {
public:
    // A row label stands for the text of a row that has no elements inside (Qt's list items): the
    // reader takes a row's text from a label inside it.
    enum class Kind { window, element, splitGroup, splitter, rowLabel };

    AtspiWindowNode(std::shared_ptr<Session> session, Ref accessible, Kind kind, std::shared_ptr<Placement> placement)
        : session_(std::move(session)), accessible_(std::move(accessible)), kind_(kind), placement_(std::move(placement)) {}

    std::string identity() const override {
        const char* suffix = kind_ == Kind::splitGroup ? "#split"
                             : kind_ == Kind::splitter ? "#splitter"
                             : kind_ == Kind::rowLabel ? "#label"
                                                       : "";
        return (accessible_ ? identityOf(accessible_.get()) : std::string()) + suffix;
    }

    std::optional<AXValue> attribute(std::string_view name) override {
        std::lock_guard lock(session_->lock);
        if (!session_->ready()) return std::nullopt;
        Reading reading;
        return read(name, reading);
    }

    std::vector<std::optional<AXValue>> attributes(const std::vector<std::string>& names) override {
        std::lock_guard lock(session_->lock);
        std::vector<std::optional<AXValue>> values(names.size());
        if (!session_->ready()) return values;
        Reading reading;
        for (std::size_t at = 0; at < names.size(); ++at) values[at] = read(names[at], reading);
        return values;
    }

    bool setAttribute(std::string_view name, const AXValue& value) override {
        std::lock_guard write(session_->writing);
        std::unique_lock lock(session_->lock);
        if (!session_->ready() || !accessible_ || kind_ == Kind::splitter || kind_ == Kind::rowLabel) return false;
        if (name == "AXSelected" && value == AXValue(true)) {
            // Other readers of the session go on while this one waits for the app to scroll.
            return selectElement(accessible_.get(), *placement_, [&lock](std::chrono::milliseconds interval) {
                lock.unlock();
                std::this_thread::sleep_for(interval);
                lock.lock();
            });
        }
        if (const double* fraction = std::get_if<double>(&value); fraction && name == "AXValue")
            return setFraction(accessible_.get(), *fraction, placement_->gtk4());
        return false;
    }

private:
    // What one read of several attributes shares, so the element's children are listed once.
    struct Reading {
        std::optional<AtspiRole> role;
        std::optional<std::vector<Ref>> children;
    };

    AtspiRole roleOf(Reading& reading) const {
        if (!reading.role) reading.role = role(accessible_.get());
        return *reading.role;
    }
    const std::vector<Ref>& childrenOf(Reading& reading) const {
        if (!reading.children) reading.children = atspi::childrenOf(accessible_.get());
        return *reading.children;
    }
    bool isBareRow(Reading& reading) const {
        const AtspiRole value = roleOf(reading);
        return kind_ == Kind::element && axRole(value) == "AXRow" && childrenOf(reading).empty() &&
               !nameOf(accessible_.get()).value_or("").empty();
    }
    bool isScrollArea(Reading& reading) const {
        const AtspiRole value = roleOf(reading);
        if (value == ATSPI_ROLE_SCROLL_PANE) return true;
        return kind_ == Kind::element && isContainer(value) && hasScrollBar(childrenOf(reading));
    }

    AXElement make(Ref accessible, Kind kind) const {
        return AXElement(std::make_shared<AtspiWindowNode>(session_, std::move(accessible), kind, placement_));
    }

    std::optional<AXValue> read(std::string_view name, Reading& reading) {
        if (kind_ == Kind::splitter) {
            if (name == "AXRole") return AXValue(std::string("AXSplitter"));
            if (name == "AXChildren") return AXValue(std::vector<AXElement>{});
            return std::nullopt;
        }
        AtspiAccessible* accessible = accessible_.get();
        if (!accessible) return std::nullopt;
        if (kind_ == Kind::rowLabel && name != "AXPosition" && name != "AXSize") {
            if (name == "AXRole") return AXValue(std::string("AXStaticText"));
            if (name == "AXChildren") return AXValue(std::vector<AXElement>{});
            if (name == "AXValue")
                if (auto text = nameOf(accessible)) return AXValue(std::move(*text));
            return std::nullopt;
        }
        if (name == "AXPosition" || name == "AXSize") {
            const auto rect = placement_->onScreen(accessible);
            if (!rect) return std::nullopt;
            if (name == "AXPosition") return AXValue(AXPoint{double(rect->x), double(rect->y)});
            return AXValue(AXSize{double(rect->width), double(rect->height)});
        }
        if (name == "AXChildren") return children(reading);
        const AtspiRole value = roleOf(reading);
        if (name == "AXRole") {
            if (kind_ == Kind::window) return AXValue(std::string("AXWindow"));
            if (kind_ == Kind::splitGroup) return AXValue(std::string("AXSplitGroup"));
            if (isScrollArea(reading)) return AXValue(std::string("AXScrollArea"));
            if (isGroup(value) && labelNameOf(accessible, placement_->gtk4())) return AXValue(std::string("AXHeading"));
            return AXValue(axRole(value));
        }
        if (name == "AXTitle") {
            if (auto title = nameOf(accessible)) return AXValue(std::move(*title));
            return std::nullopt;
        }
        if (name == "AXValue") {
            if (value == ATSPI_ROLE_SCROLL_BAR) {
                if (const auto fraction = fractionOf(accessible, placement_->gtk4())) return AXValue(*fraction);
                return std::nullopt;
            }
            if (!isTextRole(value)) return std::nullopt;
            if (auto text = textOf(accessible)) return AXValue(std::move(*text));
            return std::nullopt;
        }
        if (name == "AXDescription") {
            if (isBareRow(reading)) return std::nullopt;
            if (auto description = descriptionOf(accessible, value, placement_->gtk4())) return AXValue(std::move(*description));
            return std::nullopt;
        }
        if (name == "AXSelected") return AXValue(hasState(accessible, ATSPI_STATE_SELECTED));
        if (name == "AXOrientation") return orientation(accessible);
        return std::nullopt;
    }

    // From the states, else from the shape: not every toolkit states a scroll bar's direction.
    static std::optional<AXValue> orientation(AtspiAccessible* accessible) {
        bool vertical = hasState(accessible, ATSPI_STATE_VERTICAL);
        if (!vertical && !hasState(accessible, ATSPI_STATE_HORIZONTAL)) {
            const auto rect = extentsOf(accessible);
            if (!rect || rect->width == rect->height) return std::nullopt;
            vertical = rect->height > rect->width;
        }
        return AXValue(std::string(vertical ? "AXVerticalOrientation" : "AXHorizontalOrientation"));
    }

    AXValue children(Reading& reading) {
        std::vector<AXElement> elements;
        if (kind_ == Kind::window) {
            // Toolkits nest the split view deeper than a settings window's split group sits.
            if (Ref split = findSplitView(accessible_.get())) {
                elements.push_back(make(std::move(split), Kind::splitGroup));
                return AXValue(std::move(elements));
            }
        }
        if (kind_ == Kind::splitGroup || roleOf(reading) == ATSPI_ROLE_SPLIT_PANE) return splitChildren(reading);
        if (isScrollArea(reading)) return scrollAreaChildren(reading);
        if (isBareRow(reading)) {
            elements.push_back(make(accessible_, Kind::rowLabel));
            return AXValue(std::move(elements));
        }
        for (const Ref& child : childrenOf(reading))
            if (takesRoom(child.get())) elements.push_back(make(child, Kind::element));
        return AXValue(std::move(elements));
    }

    // The sides in the order they show, with the divider between them as the reader's splitter.
    AXValue splitChildren(Reading& reading) {
        const auto shown = shownInOrder(childrenOf(reading));
        std::vector<bool> dividers;
        for (const auto& [child, rect] : shown) dividers.push_back(isDivider(child.get(), rect));
        const bool divided = std::find(dividers.begin(), dividers.end(), true) != dividers.end();
        std::vector<AXElement> elements;
        for (std::size_t at = 0; at < shown.size(); ++at) {
            // A split pane whose divider is no element of its own gets one after its first side.
            if (!divided && at == 1) elements.push_back(make(accessible_, Kind::splitter));
            elements.push_back(make(shown[at].first, dividers[at] ? Kind::splitter : Kind::element));
        }
        return AXValue(std::move(elements));
    }

    // The scroll bars and the content, each out of the single-child wrapper (a viewport, a bar's
    // holder) a toolkit may put around it, so the content's frame is the whole scrolled extent.
    AXValue scrollAreaChildren(Reading& reading) {
        std::vector<AXElement> elements;
        for (const Ref& child : childrenOf(reading)) {
            if (!takesRoom(child.get())) continue;
            Ref shown = child;
            if (isWrapper(role(child.get())))
                if (std::vector<Ref> inner = atspi::childrenOf(child.get()); inner.size() == 1) shown = inner.front();
            elements.push_back(make(std::move(shown), Kind::element));
        }
        return AXValue(std::move(elements));
    }

    std::shared_ptr<Session> session_;
    Ref accessible_;
    Kind kind_;
    std::shared_ptr<Placement> placement_;
};

} // namespace

std::string axRole(AtspiRole value) {
    switch (value) {
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_TREE_ITEM: return "AXRow";
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_PARAGRAPH: return "AXStaticText";
    case ATSPI_ROLE_HEADING: return "AXHeading";
    case ATSPI_ROLE_SCROLL_PANE: return "AXScrollArea";
    case ATSPI_ROLE_SCROLL_BAR: return "AXScrollBar";
    case ATSPI_ROLE_SPLIT_PANE: return "AXSplitGroup";
    case ATSPI_ROLE_SEPARATOR: return "AXSplitter";
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG: return "AXWindow";
    default: break;
    }
    gchar* name = atspi_role_get_name(value);
    std::string text = "AX";
    if (name) text += name;
    g_free(name);
    return text;
}

std::optional<AXValue> windowAttribute(const std::shared_ptr<Session>& session, const Ref& app, std::string_view name) {
    if (!app || (name != "AXFocusedWindow" && name != "AXMainWindow" && name != "AXWindows")) return std::nullopt;
    std::vector<Ref> windows = childrenOf(app.get());
    auto element = [&](Ref window) {
        auto placement = std::make_shared<Placement>(window);
        return AXElement(std::make_shared<AtspiWindowNode>(session, std::move(window), AtspiWindowNode::Kind::window,
                                                           std::move(placement)));
    };
    if (name == "AXWindows") {
        std::vector<AXElement> all;
        for (auto& window : windows) all.push_back(element(std::move(window)));
        return AXValue(std::move(all));
    }
    // The active window is the focused one; the main window is the first that shows (GTK 4 says
    // only that it is visible).
    for (auto& window : windows) {
        const bool wanted = name == "AXFocusedWindow"
                                ? hasState(window.get(), ATSPI_STATE_ACTIVE)
                                : hasState(window.get(), ATSPI_STATE_SHOWING) || hasState(window.get(), ATSPI_STATE_VISIBLE);
        if (wanted) return AXValue(element(std::move(window)));
    }
    return std::nullopt;
}

} // namespace kivo
