#include "Platform/Linux/Atspi/AtspiWindows.h"

#include "Platform/Linux/X11WindowOrigin.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace kivo {

using namespace atspi;
using Session = AtspiAccessibility::Session;

namespace {

// Looking for the split view visits at most this many elements below a window.
constexpr int splitSearchBudget = 400;
constexpr int splitSearchDepth = 10;

// GTK 4 reports extents relative to the window even when asked for the screen, names an element
// that has no name after its class, and puts the page into a scroll bar's range.
// Asked of the application: GTK 4 answers toolkit questions on its root element only.
bool isGtk4(AtspiAccessible* accessible) {
    GErrorHolder appError, nameError, versionError;
    Ref app(atspi_accessible_get_application(accessible, appError.out()));
    if (!app || appError) return false;
    gchar* name = atspi_accessible_get_toolkit_name(app.get(), nameError.out());
    gchar* version = atspi_accessible_get_toolkit_version(app.get(), versionError.out());
    const bool gtk4 = name && version && std::string_view(name) == "GTK" && std::string_view(version).starts_with("4.");
    g_free(name);
    g_free(version);
    return gtk4;
}

// "GtkImage", "AdwLeaflet", "CcPanelList": one word, a capitalised prefix and a capitalised rest.
bool isClassName(std::string_view name) {
    if (name.size() < 4 || !std::isupper(static_cast<unsigned char>(name[0]))) return false;
    bool lowerSeen = false, humpSeen = false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) return false;
        if (std::islower(u)) lowerSeen = true;
        else if (std::isupper(u) && lowerSeen) humpSeen = true;
    }
    return humpSeen;
}

bool isTextRole(AtspiRole value) {
    return value == ATSPI_ROLE_LABEL || value == ATSPI_ROLE_STATIC || value == ATSPI_ROLE_TEXT ||
           value == ATSPI_ROLE_PARAGRAPH || value == ATSPI_ROLE_CAPTION;
}

bool isContainer(AtspiRole value) {
    return value == ATSPI_ROLE_PANEL || value == ATSPI_ROLE_FILLER || value == ATSPI_ROLE_GROUPING ||
           value == ATSPI_ROLE_SECTION || value == ATSPI_ROLE_UNKNOWN || value == ATSPI_ROLE_INVALID;
}

// A container of these roles holds related controls, and its name is their heading.
bool isGroup(AtspiRole value) {
    return value == ATSPI_ROLE_PANEL || value == ATSPI_ROLE_GROUPING || value == ATSPI_ROLE_SECTION;
}

bool isWrapper(AtspiRole value) { return isContainer(value) || value == ATSPI_ROLE_VIEWPORT; }

// A divider is thin: toolkits that draw the split's handle as an element of its own give it a few
// pixels across.
constexpr int thickestDivider = 16;

// A container with a scroll bar among its children, or wrapped alone in one of them, is a scroll
// area even where the toolkit calls it a plain container.
bool hasScrollBar(const std::vector<Ref>& children) {
    for (const Ref& child : children) {
        const AtspiRole value = role(child.get());
        if (value == ATSPI_ROLE_SCROLL_BAR) return true;
        if (!isWrapper(value)) continue;
        const std::vector<Ref> inner = childrenOf(child.get());
        if (inner.size() == 1 && role(inner.front().get()) == ATSPI_ROLE_SCROLL_BAR) return true;
    }
    return false;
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

// Layout containers describe nothing the user reads as a row: Qt names them after the group
// that holds them. A group's name is its heading.
// A name the user reads: not the class name GTK 4 puts in for a missing one.
std::optional<std::string> labelNameOf(AtspiAccessible* accessible, bool gtk4) {
    auto name = nameOf(accessible);
    if (!name || name->empty() || (gtk4 && isClassName(*name))) return std::nullopt;
    return name;
}

std::optional<std::string> descriptionOf(AtspiAccessible* accessible, AtspiRole value, bool gtk4) {
    if (isContainer(value) && !isGroup(value)) return std::nullopt;
    if (auto name = labelNameOf(accessible, gtk4)) return name;
    if (isGroup(value)) return std::nullopt;
    GErrorHolder error;
    gchar* description = atspi_accessible_get_description(accessible, error.out());
    std::optional<std::string> result;
    if (!error && description && *description) result = std::string(description);
    g_free(description);
    return result;
}

// The Value of a scroll bar: its own, else that of the range GTK 4 nests in it.
AtspiValue* valueOf(AtspiAccessible* accessible) {
    if (AtspiValue* value = atspi_accessible_get_value_iface(accessible)) return value;
    std::vector<Ref> inner = childrenOf(accessible);
    if (inner.size() != 1) return nullptr;
    return atspi_accessible_get_value_iface(inner.front().get());
}

// The span a scroll bar's value moves over, without the page GTK 4 counts into its maximum.
std::optional<std::pair<double, double>> rangeOf(AtspiAccessible* accessible, AtspiValue* value, bool gtk4) {
    GErrorHolder a, b;
    const double low = atspi_value_get_minimum_value(value, a.out());
    double high = atspi_value_get_maximum_value(value, b.out());
    if (a || b) return std::nullopt;
    if (gtk4)
        if (const auto rect = extentsOf(accessible))
            high -= hasState(accessible, ATSPI_STATE_HORIZONTAL) ? rect->width : rect->height;
    if (high <= low) return std::nullopt;
    return std::pair{low, high};
}

// A scroll bar's position as 0…1 of its range.
std::optional<double> fractionOf(AtspiAccessible* accessible, bool gtk4) {
    AtspiValue* value = valueOf(accessible);
    if (!value) return std::nullopt;
    const auto range = rangeOf(accessible, value, gtk4);
    GErrorHolder error;
    const double now = atspi_value_get_current_value(value, error.out());
    g_object_unref(value);
    if (error || !range) return std::nullopt;
    return std::clamp((now - range->first) / (range->second - range->first), 0.0, 1.0);
}

bool setFraction(AtspiAccessible* accessible, double fraction, bool gtk4) {
    AtspiValue* value = valueOf(accessible);
    if (!value) return false;
    const auto range = rangeOf(accessible, value, gtk4);
    GErrorHolder error;
    bool done = false;
    if (range)
        done = atspi_value_set_current_value(value, range->first + fraction * (range->second - range->first), error.out()) &&
               !error;
    g_object_unref(value);
    return done;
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

// Whether an element takes room on screen: hidden pages of a stack keep their elements, at no size.
bool takesRoom(AtspiAccessible* accessible) {
    const auto rect = extentsOf(accessible);
    return !rect || (rect->width > 0 && rect->height > 0);
}

bool isDivider(AtspiAccessible* accessible, const std::optional<AtspiRect>& rect) {
    const AtspiRole value = role(accessible);
    if (value == ATSPI_ROLE_SEPARATOR) return true;
    if (!isContainer(value) || !rect || std::min(rect->width, rect->height) > thickestDivider) return false;
    GErrorHolder error;
    return atspi_accessible_get_child_count(accessible, error.out()) == 0 && !error;
}

// Where a window's elements sit on the screen, found once for the window and its elements: the
// window's origin where its toolkit gives extents relative to it, else nothing to add.
class Placement {
public:
    explicit Placement(Ref window) : window_(std::move(window)) {}

    bool gtk4() {
        if (!gtk4_) gtk4_ = window_ && isGtk4(window_.get());
        return *gtk4_;
    }

    std::optional<AtspiRect> onScreen(AtspiAccessible* accessible) {
        auto rect = extentsOf(accessible);
        if (!rect) return rect;
        if (!offset_) offset_ = find();
        rect->x += offset_->x;
        rect->y += offset_->y;
        return rect;
    }

private:
    X11WindowOrigin::Point find() {
        if (!gtk4()) return {};
        const auto frame = extentsOf(window_.get());
        GErrorHolder error;
        const auto pid = atspi_accessible_get_process_id(window_.get(), error.out());
        if (!frame || error) return {};
        const auto origin = X11WindowOrigin::find(static_cast<std::int32_t>(pid), nameOf(window_.get()).value_or(""),
                                                  frame->width, frame->height);
        if (!origin) return {};
        return {origin->x - frame->x, origin->y - frame->y};
    }

    Ref window_;
    std::optional<bool> gtk4_;
    std::optional<X11WindowOrigin::Point> offset_;
};

bool doFirstAction(AtspiAccessible* accessible) {
    AtspiAction* action = atspi_accessible_get_action_iface(accessible);
    if (!action) return false;
    GErrorHolder countError, error;
    bool done = false;
    if (atspi_action_get_n_actions(action, countError.out()) > 0 && !countError)
        done = atspi_action_do_action(action, 0, error.out()) && !error;
    g_object_unref(action);
    return done;
}

bool selectThroughParent(AtspiAccessible* accessible) {
    GErrorHolder parentError, indexError;
    Ref parent(atspi_accessible_get_parent(accessible, parentError.out()));
    const gint index = atspi_accessible_get_index_in_parent(accessible, indexError.out());
    if (!parent || parentError || indexError || index < 0) return false;
    AtspiSelection* selection = atspi_accessible_get_selection_iface(parent.get());
    if (!selection) return false;
    GErrorHolder error;
    const bool done = atspi_selection_select_child(selection, index, error.out()) && !error;
    g_object_unref(selection);
    return done;
}

// The centre of an element where it shows: inside its window and the scroll pane around it.
std::optional<std::pair<int, int>> visibleCentre(AtspiAccessible* accessible, Placement& placement) {
    const auto rect = placement.onScreen(accessible);
    if (!rect || rect->width <= 0 || rect->height <= 0) return std::nullopt;
    const int x = rect->x + rect->width / 2, y = rect->y + rect->height / 2;
    Ref at(accessible);
    g_object_ref(accessible);
    for (int depth = 0; depth < 40; ++depth) {
        GErrorHolder error;
        Ref parent(atspi_accessible_get_parent(at.get(), error.out()));
        if (!parent || error) break;
        const AtspiRole value = role(parent.get());
        if (value == ATSPI_ROLE_SCROLL_PANE || value == ATSPI_ROLE_FRAME || value == ATSPI_ROLE_WINDOW ||
            value == ATSPI_ROLE_DIALOG) {
            const auto box = placement.onScreen(parent.get());
            if (box && (x < box->x || y < box->y || x >= box->x + box->width || y >= box->y + box->height))
                return std::nullopt;
            if (value != ATSPI_ROLE_SCROLL_PANE) break;
        }
        at = std::move(parent);
    }
    return std::pair{x, y};
}

// Through the element's own first action (Qt's list items toggle their selection), else through
// its parent's selection; an element without actions of its own (GTK 4's list rows) is also
// clicked where it shows, since its app may act on the click and not on the selection.
bool selectElement(AtspiAccessible* accessible, Placement& placement) {
    if (doFirstAction(accessible)) return true;
    const bool selected = selectThroughParent(accessible);
    AtspiAction* action = atspi_accessible_get_action_iface(accessible);
    GErrorHolder countError;
    const bool hasActions = action && atspi_action_get_n_actions(action, countError.out()) > 0 && !countError;
    if (action) g_object_unref(action);
    if (hasActions) return selected;
    const auto centre = visibleCentre(accessible, placement);
    if (!centre) return selected;
    GErrorHolder error;
    return (atspi_generate_mouse_event(centre->first, centre->second, "b1c", error.out()) && !error) || selected;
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
        std::lock_guard lock(session_->lock);
        if (!session_->ready() || !accessible_ || kind_ == Kind::splitter || kind_ == Kind::rowLabel) return false;
        if (name == "AXSelected" && value == AXValue(true)) return selectElement(accessible_.get(), *placement_);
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
