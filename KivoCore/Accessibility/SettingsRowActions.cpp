/*
 * Acts on a settings row through its handle: it reads and sets the container's selection, frames
 * the row on screen, and scrolls its scroll area. rowRect builds the row's rectangle, and both
 * visibleRowFrame and scrollToVisible start from it before comparing it with the scroll area's
 * frame. Scrolling writes a fraction from 0 to 1 to the vertical scroll bar's value. That fraction
 * comes from the union of the frames of the area's other children.
 */
#include "KivoCore/Accessibility/SettingsRowActions.h"

#include "KivoCore/Accessibility/AX.h"
#include "Platform/AXWritable.h"

#include <algorithm>

namespace kivo {

namespace {

double maxX(const AXRect& r) { return r.origin.x + r.size.width; }
double maxY(const AXRect& r) { return r.origin.y + r.size.height; }

// None when the two do not meet; rectangles that only touch meet in an empty one.
std::optional<AXRect> intersection(const AXRect& a, const AXRect& b) {
    const double x = std::max(a.origin.x, b.origin.x), y = std::max(a.origin.y, b.origin.y);
    const double right = std::min(maxX(a), maxX(b)), bottom = std::min(maxY(a), maxY(b));
    if (right < x || bottom < y) return std::nullopt;
    return AXRect{{x, y}, {right - x, bottom - y}};
}

// An absent first rectangle stands for an empty union, so the first frame starts the running
// bound.
AXRect unite(const std::optional<AXRect>& a, const AXRect& b) {
    if (!a) return b;
    const double x = std::min(a->origin.x, b.origin.x), y = std::min(a->origin.y, b.origin.y);
    return AXRect{{x, y}, {std::max(maxX(*a), maxX(b)) - x, std::max(maxY(*a), maxY(b)) - y}};
}

bool contains(const AXRect& outer, const AXRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y && maxX(inner) <= maxX(outer) &&
           maxY(inner) <= maxY(outer);
}

} // namespace

bool SettingsRowActions::isSelected(const SettingsRowRef& row) {
    return AX::attribute<bool>(row.container, "AXSelected").value_or(false);
}

bool SettingsRowActions::select(const SettingsRowRef& row) { return AXWritable::set(row.container, "AXSelected", AXValue(true)); }

std::optional<AXRect> SettingsRowActions::rowRect(const SettingsRowRef& row) {
    const auto label = AX::frame(row.element);
    const auto box = AX::frame(row.container);
    if (!label || !box) return std::nullopt;
    // The row takes the container's full width and the label's height plus rowMargin above and
    // below. A label at y 200 with height 20, in a box at x 50 with width 400, gives {50, 190,
    // 400, 40}.
    const AXRect rect{{box->origin.x, label->origin.y - rowMargin},
                      {box->size.width, label->size.height + 2 * rowMargin}};
    // A container that is itself the scroll area is taller than what shows of it.
    if (row.scrollArea && *row.scrollArea == row.container) return rect;
    // Otherwise the rectangle is clipped to the container, and it is none when the two do not
    // meet.
    return intersection(rect, *box);
}

std::optional<AXRect> SettingsRowActions::visibleRowFrame(const SettingsRowRef& row) {
    const auto rect = rowRect(row);
    if (!rect || !row.scrollArea) return rect;
    const auto visible = AX::frame(*row.scrollArea);
    // An unreadable scroll area frame leaves the row counted as visible.
    if (visible && !contains(*visible, *rect)) return std::nullopt;
    return rect;
}

bool SettingsRowActions::scrollToVisible(const SettingsRowRef& row) {
    const auto rect = rowRect(row);
    if (!rect) return false;
    if (!row.scrollArea) return true;
    const auto visible = AX::frame(*row.scrollArea);
    if (!visible || contains(*visible, *rect)) return true;

    const auto children = AX::attribute<std::vector<AXElement>>(*row.scrollArea, "AXChildren");
    if (!children || children->empty()) return false;
    std::optional<AXElement> verticalBar;
    std::optional<AXRect> content;
    // Scroll bars are left out of the content's extent; if several vertical bars are present, the
    // last one found is used.
    for (const AXElement& child : *children) {
        if (AX::attribute<std::string>(child, "AXRole") == "AXScrollBar") {
            if (AX::attribute<std::string>(child, "AXOrientation") == "AXVerticalOrientation") verticalBar = child;
            continue;
        }
        if (const auto frame = AX::frame(child)) content = unite(content, *frame);
    }
    if (!verticalBar || !content) return false;
    const double scrollable = content->size.height - visible->size.height;
    // Content no taller than the area cannot scroll, so an off-screen row cannot be brought in.
    if (scrollable <= 0) return false;
    const double middle = rect->origin.y + rect->size.height / 2;
    // Content at y 100 with height 1000 and a visible height of 400 gives 600 scrollable. A row
    // centred at y 700 gives (700 − 100 − 200) / 600 ≈ 0.67, which puts it mid-area. Rows near
    // either end clamp to 0 or 1.
    const double value =
        std::clamp((middle - content->origin.y - visible->size.height * 0.5) / scrollable, 0.0, 1.0);
    return AXWritable::set(*verticalBar, "AXValue", AXValue(value));
}

} // namespace kivo
