#include "Platform/Linux/Atspi/AtspiPlacement.h"

#include "Platform/Linux/Atspi/AtspiElementReads.h"

#include <chrono>
#include <utility>

namespace kivo::atspi {

namespace {

constexpr auto scrollSettleLimit = std::chrono::seconds(1);
constexpr auto scrollPollInterval = std::chrono::milliseconds(20);

} // namespace

bool Placement::gtk4() {
    if (!gtk4_) gtk4_ = window_ && isGtk4(window_.get());
    return *gtk4_;
}

std::optional<AtspiRect> Placement::onScreen(AtspiAccessible* accessible) {
    auto rect = extentsOf(accessible);
    if (!rect) return rect;
    if (!offset_) offset_ = find();
    rect->x += offset_->x;
    rect->y += offset_->y;
    return rect;
}

X11WindowOrigin::Point Placement::find() {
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

namespace {

// Whether the element's first action ran; `offered` says whether it has any action at all.
bool doFirstAction(AtspiAccessible* accessible, bool& offered) {
    offered = false;
    AtspiAction* action = atspi_accessible_get_action_iface(accessible);
    if (!action) return false;
    GErrorHolder countError, error;
    offered = atspi_action_get_n_actions(action, countError.out()) > 0 && !countError;
    const bool done = offered && atspi_action_do_action(action, 0, error.out()) && !error;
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

std::optional<Ref> scrollPaneAround(AtspiAccessible* accessible) {
    Ref at(accessible);
    g_object_ref(accessible);
    for (int depth = 0; depth < 40; ++depth) {
        GErrorHolder error;
        Ref parent(atspi_accessible_get_parent(at.get(), error.out()));
        if (!parent || error) return std::nullopt;
        if (role(parent.get()) == ATSPI_ROLE_SCROLL_PANE) return parent;
        at = std::move(parent);
    }
    return std::nullopt;
}

// Scrolls the scroll pane around the element so that the element's middle comes to the pane's.
bool bringIntoView(AtspiAccessible* accessible, Placement& placement) {
    const auto pane = scrollPaneAround(accessible);
    if (!pane) return false;
    const auto rect = placement.onScreen(accessible);
    const auto box = placement.onScreen(pane->get());
    if (!rect || !box) return false;
    for (const Ref& child : childrenOf(pane->get())) {
        if (role(child.get()) != ATSPI_ROLE_SCROLL_BAR || !hasState(child.get(), ATSPI_STATE_VERTICAL)) continue;
        const double offset = (rect->y + rect->height / 2.0) - (box->y + box->height / 2.0);
        return scrollBy(child.get(), offset, placement.gtk4());
    }
    return false;
}

} // namespace

bool selectElement(AtspiAccessible* accessible, Placement& placement,
                   const std::function<void(std::chrono::milliseconds)>& pause) {
    bool hasActions = false;
    if (doFirstAction(accessible, hasActions)) return true;
    const bool selected = selectThroughParent(accessible);
    if (hasActions) return selected;
    auto centre = visibleCentre(accessible, placement);
    if (!centre && bringIntoView(accessible, placement)) {
        // The app moves its content on its next frame.
        const auto deadline = std::chrono::steady_clock::now() + scrollSettleLimit;
        while (!(centre = visibleCentre(accessible, placement)) && std::chrono::steady_clock::now() < deadline)
            pause(scrollPollInterval);
    }
    if (!centre) return selected;
    GErrorHolder error;
    return (atspi_generate_mouse_event(centre->first, centre->second, "b1c", error.out()) && !error) || selected;
}

} // namespace kivo::atspi
