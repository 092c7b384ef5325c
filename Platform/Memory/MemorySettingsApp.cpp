/*
 * Fakes a settings app's accessibility tree on MemoryAccessibility for tests: a window with an
 * optional sidebar of section rows and a scrollable pane of rows. Every change rebuilds the tree
 * under mutex_ through rebuild, which reuses the window element while one exists and replaces its
 * children. Writing AXSelected true to a section row switches the pane and records the section
 * name. Writing a number to the pane's scroll bar moves the rows. Panes for sections come from
 * setSectionPanes, or else an empty pane titled with the section name.
 */
#include "Platform/Memory/MemorySettingsApp.h"

#include <algorithm>

namespace kivo {

namespace {

// The window is paneLeft + paneWidth wide, 300 + 600 = 900; rows sit at x 300 and their text at
// 320.
constexpr double paneLeft = 300;
constexpr double paneWidth = 600;

} // namespace

MemorySettingsApp::Node MemorySettingsApp::element(MemoryAccessibility& ax, const std::string& role,
                                                   Attributes attributes, std::vector<Node> children) {
    auto node = ax.makeNode(role);
    // AXRole is set before the given attributes, so an AXRole among them would replace it.
    node->set("AXRole", AXValue(role));
    for (auto& [name, value] : attributes) node->set(name, std::move(value));
    node->setChildren(std::move(children));
    return node;
}

MemorySettingsApp::MemorySettingsApp(MemoryAccessibility& ax, std::int32_t pid)
    : ax_(ax), pid_(pid), app_(ax.makeNode("settings app")) {
    // The app node is registered once under pid; windows come and go beneath it.
    ax_.addApplication(pid_, app_);
}

void MemorySettingsApp::openWindow(std::vector<std::string> sections, std::size_t selected) {
    std::lock_guard lock(mutex_);
    sections_ = std::move(sections);
    hasSidebar_ = true;
    // An out-of-range index leaves no section selected: with three sections and selected 5, the
    // pane is untitled and empty.
    selected_ = selected < sections_.size() ? std::optional(selected) : std::nullopt;
    // A selected section with no entry in sectionPanes_ gets a pane titled with its name and no
    // rows.
    pane_ = selected_ && *selected_ < sectionPanes_.size() ? sectionPanes_[*selected_]
                                                           : Pane{selected_ ? sections_[*selected_] : "", {}};
    // Dropping the old window makes rebuild create a new element, so each opened window is a fresh
    // one; showPane keeps the existing element.
    window_.reset();
    rebuild();
}

void MemorySettingsApp::openPaneWindow(Pane pane) {
    std::lock_guard lock(mutex_);
    sections_.clear();
    hasSidebar_ = false;
    selected_.reset();
    pane_ = std::move(pane);
    window_.reset();
    rebuild();
}

void MemorySettingsApp::closeWindow() {
    std::lock_guard lock(mutex_);
    window_.reset();
    // Removing both attributes makes the app report no windows until another open.
    app_->unset("AXFocusedWindow");
    app_->unset("AXWindows");
}

void MemorySettingsApp::showPane(Pane pane) {
    std::lock_guard lock(mutex_);
    pane_ = std::move(pane);
    rebuild();
}

void MemorySettingsApp::setTitle(const std::string& title) {
    std::lock_guard lock(mutex_);
    pane_.title = title;
    // Only the title attribute changes; the tree is not rebuilt, so rows and their positions stay.
    if (window_) window_->set("AXTitle", AXValue(title));
}

void MemorySettingsApp::setSectionPanes(std::vector<Pane> panes) {
    std::lock_guard lock(mutex_);
    sectionPanes_ = std::move(panes);
}

MemorySettingsApp::Node MemorySettingsApp::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

std::vector<std::string> MemorySettingsApp::selections() const {
    std::lock_guard lock(mutex_);
    return selections_;
}

std::optional<std::size_t> MemorySettingsApp::selectedSection() const {
    std::lock_guard lock(mutex_);
    return selected_;
}

// Called with the lock held. Keeps the window element (and so its token) when there is one.
void MemorySettingsApp::rebuild() {
    if (!window_) window_ = element(ax_, "AXWindow");
    window_->set("AXTitle", AXValue(pane_.title));
    window_->set("AXPosition", AXValue(AXPoint{0, 0}));
    // The window covers both sidebar and pane: paneLeft + paneWidth across and paneTop +
    // paneHeight down.
    window_->set("AXSize", AXValue(AXSize{paneLeft + paneWidth, paneTop + paneHeight}));

    std::vector<Node> groupChildren;
    // The previous rows are dropped, because rebuild makes new row elements each time.
    sectionRows_.clear();
    if (hasSidebar_) {
        std::vector<Node> rows;
        for (std::size_t at = 0; at < sections_.size(); ++at) {
            auto text = element(ax_, "AXStaticText", {{"AXValue", AXValue(sections_[at])}});
            auto row = element(ax_, "AXRow", {{"AXSelected", AXValue(selected_ == at)}},
                               {element(ax_, "AXCell", {}, {std::move(text)})});
            // The callback takes mutex_ itself, so it must run without the lock held. Only a write
            // of AXSelected true counts, and selectFails_ makes even that report failure with
            // nothing changed.
            row->onWrite([this, at](const std::string& name, const AXValue& value) {
                if (name != "AXSelected" || value != AXValue(true)) return false;
                std::lock_guard lock(mutex_);
                if (selectFails_) return false;
                selections_.push_back(sections_[at]);
                selected_ = at;
                // Same pane choice as openWindow: the section's own pane if one was given, else an
                // empty pane named after it.
                pane_ = at < sectionPanes_.size() ? sectionPanes_[at] : Pane{sections_[at], {}};
                // Rebuilding replaces the sidebar rows, including the row whose callback is
                // running.
                rebuild();
                return true;
            });
            sectionRows_.push_back(row);
            rows.push_back(std::move(row));
        }
        groupChildren.push_back(element(ax_, "AXScrollArea", {}, {element(ax_, "AXOutline", {}, std::move(rows))}));
        groupChildren.push_back(element(ax_, "AXSplitter"));
    }

    // The pane: headings and rows stacked in a content group, under a scroll area with a
    // vertical bar; writing the bar's value scrolls the content.
    auto content = element(ax_, "AXGroup");
    auto bar = element(ax_, "AXScrollBar", {{"AXOrientation", AXValue(std::string("AXVerticalOrientation"))},
                                            {"AXValue", AXValue(0.0)}});
    // Each pane row, heading or not, takes one rowHeight of content height.
    const double contentHeight = static_cast<double>(pane_.rows.size()) * rowHeight;
    // Each row and its text, at its place in the content; scrolling moves the same elements.
    struct Placed {
        Node row, text;
        double top;
    };
    std::vector<Placed> placed;
    std::vector<Node> children;
    for (std::size_t at = 0; at < pane_.rows.size(); ++at) {
        const double top = static_cast<double>(at) * rowHeight;
        // Headings are listed in the content but not placed or scrolled; their slot stays empty,
        // so the next row sits one rowHeight lower.
        if (pane_.rows[at].heading) {
            children.push_back(element(ax_, "AXHeading", {{"AXDescription", AXValue(pane_.rows[at].label)}}));
            continue;
        }
        auto text = element(ax_, "AXStaticText", {{"AXValue", AXValue(pane_.rows[at].label)},
                                                  {"AXSize", AXValue(AXSize{200, rowHeight - 10})}});
        auto row = element(ax_, "AXRow", {{"AXSize", AXValue(AXSize{paneWidth, rowHeight})}}, {text});
        placed.push_back({row, text, top});
        children.push_back(std::move(row));
    }
    content->setChildren(std::move(children));
    // Captures copies of the element handles, so each later scroll moves the elements built here.
    auto place = [content, placed, contentHeight](double value) {
        // The bar value scales the overflow. A value of 1 moves the content up by contentHeight -
        // paneHeight, so its bottom meets the pane's bottom. When the content fits, the offset
        // stays 0 for any value.
        const double offset = std::max(0.0, contentHeight - paneHeight) * value;
        for (const Placed& item : placed) {
            const double y = paneTop + item.top - offset;
            item.row->set("AXPosition", AXValue(AXPoint{paneLeft, y}));
            // The text sits 20 right of and 5 below its row's top left corner.
            item.text->set("AXPosition", AXValue(AXPoint{paneLeft + 20, y + 5}));
        }
        content->set("AXPosition", AXValue(AXPoint{paneLeft, paneTop - offset}));
        content->set("AXSize", AXValue(AXSize{paneWidth, contentHeight}));
    };
    // Positions are set once at bar value 0, before any scroll.
    place(0);
    // The bar is held weakly, so the callback does not own the element it is attached to.
    bar->onWrite([weakBar = std::weak_ptr(bar), place](const std::string& name, const AXValue& value) {
        const double* number = std::get_if<double>(&value);
        const auto bar = weakBar.lock();
        // Only a numeric AXValue scrolls; other names or kinds of value, or a bar already gone,
        // are refused.
        if (name != "AXValue" || !number || !bar) return false;
        bar->set("AXValue", value);
        place(*number);
        return true;
    });
    groupChildren.push_back(element(ax_, "AXScrollArea",
                                    {{"AXPosition", AXValue(AXPoint{paneLeft, paneTop})},
                                     {"AXSize", AXValue(AXSize{paneWidth, paneHeight})}},
                                    {content, bar}));

    auto group = element(ax_, "AXSplitGroup", {}, std::move(groupChildren));
    window_->setChildren({std::move(group)});
    // Both attributes are set on every rebuild, pointing at the same window element for as long as
    // it lasts.
    app_->set("AXFocusedWindow", AXValue(AXElement(window_)));
    app_->set("AXWindows", AXValue(std::vector<AXElement>{AXElement(window_)}));
}

} // namespace kivo
