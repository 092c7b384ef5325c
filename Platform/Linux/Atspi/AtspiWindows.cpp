#include "Platform/Linux/Atspi/AtspiWindows.h"

#include <deque>

namespace kivo {

using namespace atspi;
using Session = AtspiAccessibility::Session;

namespace {

// Looking for the split view visits at most this many elements below a window.
constexpr int splitSearchBudget = 400;
constexpr int splitSearchDepth = 10;

bool isTextRole(AtspiRole value) {
    return value == ATSPI_ROLE_LABEL || value == ATSPI_ROLE_STATIC || value == ATSPI_ROLE_TEXT ||
           value == ATSPI_ROLE_PARAGRAPH || value == ATSPI_ROLE_CAPTION;
}

bool isContainer(AtspiRole value) {
    return value == ATSPI_ROLE_PANEL || value == ATSPI_ROLE_FILLER || value == ATSPI_ROLE_GROUPING ||
           value == ATSPI_ROLE_SECTION || value == ATSPI_ROLE_UNKNOWN || value == ATSPI_ROLE_INVALID;
}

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

std::optional<AtspiRect> extentsOf(AtspiAccessible* accessible) {
    AtspiComponent* component = atspi_accessible_get_component_iface(accessible);
    if (!component) return std::nullopt;
    GErrorHolder error;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, error.out());
    g_object_unref(component);
    if (error || !rect) {
        g_free(rect);
        return std::nullopt;
    }
    const AtspiRect copy = *rect;
    g_free(rect);
    if (copy.width < 0 || copy.height < 0) return std::nullopt;
    return copy;
}

std::optional<std::string> textOf(AtspiAccessible* accessible) {
    if (auto name = nameOf(accessible); name && !name->empty()) return name;
    AtspiText* text = atspi_accessible_get_text_iface(accessible);
    if (!text) return std::nullopt;
    GErrorHolder error;
    gchar* content = atspi_text_get_text(text, 0, -1, error.out());
    g_object_unref(text);
    std::optional<std::string> result;
    if (!error && content) result = std::string(content);
    g_free(content);
    return result;
}

std::optional<std::string> descriptionOf(AtspiAccessible* accessible) {
    if (auto name = nameOf(accessible); name && !name->empty()) return name;
    GErrorHolder error;
    gchar* description = atspi_accessible_get_description(accessible, error.out());
    std::optional<std::string> result;
    if (!error && description && *description) result = std::string(description);
    g_free(description);
    return result;
}

// A scroll bar's position as 0…1 of its range.
std::optional<double> fractionOf(AtspiAccessible* accessible) {
    AtspiValue* value = atspi_accessible_get_value_iface(accessible);
    if (!value) return std::nullopt;
    GErrorHolder a, b, c;
    const double low = atspi_value_get_minimum_value(value, a.out());
    const double high = atspi_value_get_maximum_value(value, b.out());
    const double now = atspi_value_get_current_value(value, c.out());
    g_object_unref(value);
    if (a || b || c || high <= low) return std::nullopt;
    return (now - low) / (high - low);
}

bool setFraction(AtspiAccessible* accessible, double fraction) {
    AtspiValue* value = atspi_accessible_get_value_iface(accessible);
    if (!value) return false;
    GErrorHolder a, b, c;
    const double low = atspi_value_get_minimum_value(value, a.out());
    const double high = atspi_value_get_maximum_value(value, b.out());
    bool done = false;
    if (!a && !b && high > low) done = atspi_value_set_current_value(value, low + fraction * (high - low), c.out()) && !c;
    g_object_unref(value);
    return done;
}

// Through the parent's selection where it offers one, else the element's own first action.
bool selectElement(AtspiAccessible* accessible) {
    GErrorHolder parentError, indexError;
    AtspiAccessible* parent = atspi_accessible_get_parent(accessible, parentError.out());
    const gint index = atspi_accessible_get_index_in_parent(accessible, indexError.out());
    if (parent && !parentError && !indexError && index >= 0) {
        Ref owner(parent);
        if (AtspiSelection* selection = atspi_accessible_get_selection_iface(owner.get())) {
            GErrorHolder error;
            const gboolean done = atspi_selection_select_child(selection, index, error.out());
            g_object_unref(selection);
            if (!error && done) return true;
        }
    } else if (parent) {
        g_object_unref(parent);
    }
    AtspiAction* action = atspi_accessible_get_action_iface(accessible);
    if (!action) return false;
    GErrorHolder error;
    const gboolean done = atspi_action_do_action(action, 0, error.out());
    g_object_unref(action);
    return !error && done;
}

class AtspiWindowNode final : public AXNode, public AXWritable {
public:
    enum class Kind { window, element, splitGroup, splitter };

    AtspiWindowNode(std::shared_ptr<Session> session, Ref accessible, Kind kind)
        : session_(std::move(session)), accessible_(std::move(accessible)), kind_(kind) {}

    std::string identity() const override {
        const char* suffix = kind_ == Kind::splitGroup ? "#split" : kind_ == Kind::splitter ? "#splitter" : "";
        return (accessible_ ? identityOf(accessible_.get()) : std::string()) + suffix;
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

    bool setAttribute(std::string_view name, const AXValue& value) override {
        std::lock_guard lock(session_->lock);
        if (!session_->ready() || !accessible_ || kind_ == Kind::splitter) return false;
        if (name == "AXSelected" && value == AXValue(true)) return selectElement(accessible_.get());
        if (const double* fraction = std::get_if<double>(&value); fraction && name == "AXValue")
            return setFraction(accessible_.get(), *fraction);
        return false;
    }

private:
    AXElement make(Ref accessible, Kind kind) const {
        return AXElement(std::make_shared<AtspiWindowNode>(session_, std::move(accessible), kind));
    }

    std::optional<AXValue> read(std::string_view name) {
        if (kind_ == Kind::splitter) {
            if (name == "AXRole") return AXValue(std::string("AXSplitter"));
            if (name == "AXChildren") return AXValue(std::vector<AXElement>{});
            return std::nullopt;
        }
        AtspiAccessible* accessible = accessible_.get();
        if (!accessible) return std::nullopt;
        if (name == "AXPosition" || name == "AXSize") {
            const auto rect = extentsOf(accessible);
            if (!rect) return std::nullopt;
            if (name == "AXPosition") return AXValue(AXPoint{double(rect->x), double(rect->y)});
            return AXValue(AXSize{double(rect->width), double(rect->height)});
        }
        if (name == "AXChildren") return children(accessible);
        const AtspiRole value = role(accessible);
        if (name == "AXRole") {
            if (kind_ == Kind::window) return AXValue(std::string("AXWindow"));
            if (kind_ == Kind::splitGroup) return AXValue(std::string("AXSplitGroup"));
            return AXValue(axRole(value));
        }
        if (name == "AXTitle") {
            if (auto title = nameOf(accessible)) return AXValue(std::move(*title));
            return std::nullopt;
        }
        if (name == "AXValue") {
            if (value == ATSPI_ROLE_SCROLL_BAR) {
                if (const auto fraction = fractionOf(accessible)) return AXValue(*fraction);
                return std::nullopt;
            }
            if (!isTextRole(value)) return std::nullopt;
            if (auto text = textOf(accessible)) return AXValue(std::move(*text));
            return std::nullopt;
        }
        if (name == "AXDescription") {
            if (auto description = descriptionOf(accessible)) return AXValue(std::move(*description));
            return std::nullopt;
        }
        if (name == "AXSelected") return AXValue(hasState(accessible, ATSPI_STATE_SELECTED));
        if (name == "AXOrientation") {
            if (hasState(accessible, ATSPI_STATE_VERTICAL)) return AXValue(std::string("AXVerticalOrientation"));
            if (hasState(accessible, ATSPI_STATE_HORIZONTAL)) return AXValue(std::string("AXHorizontalOrientation"));
            return std::nullopt;
        }
        return std::nullopt;
    }

    AXValue children(AtspiAccessible* accessible) {
        std::vector<AXElement> elements;
        if (kind_ == Kind::window) {
            // Toolkits nest the split view deeper than a settings window's split group sits.
            if (Ref split = findSplitView(accessible)) {
                elements.push_back(make(std::move(split), Kind::splitGroup));
                return AXValue(std::move(elements));
            }
        }
        std::vector<Ref> found = childrenOf(accessible);
        const bool split = kind_ == Kind::splitGroup || role(accessible) == ATSPI_ROLE_SPLIT_PANE;
        bool divided = false;
        for (const Ref& child : found) divided = divided || role(child.get()) == ATSPI_ROLE_SEPARATOR;
        for (std::size_t at = 0; at < found.size(); ++at) {
            // A split pane whose divider is no element of its own gets one after its first side.
            if (split && !divided && at == 1) elements.push_back(make(accessible_, Kind::splitter));
            const bool separator = split && role(found[at].get()) == ATSPI_ROLE_SEPARATOR;
            elements.push_back(make(found[at], separator ? Kind::splitter : Kind::element));
        }
        return AXValue(std::move(elements));
    }

    std::shared_ptr<Session> session_;
    Ref accessible_;
    Kind kind_;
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
        return AXElement(std::make_shared<AtspiWindowNode>(session, std::move(window), AtspiWindowNode::Kind::window));
    };
    if (name == "AXWindows") {
        std::vector<AXElement> all;
        for (auto& window : windows) all.push_back(element(std::move(window)));
        return AXValue(std::move(all));
    }
    // The active window is the focused one; the main window is the first that shows.
    const AtspiStateType wanted = name == "AXFocusedWindow" ? ATSPI_STATE_ACTIVE : ATSPI_STATE_SHOWING;
    for (auto& window : windows)
        if (hasState(window.get(), wanted)) return AXValue(element(std::move(window)));
    return std::nullopt;
}

} // namespace kivo
