/*
 * Reads a settings window through accessibility. It picks a window, finds its split group and
 * splits that group's children at the last splitter into a sidebar side and a content side. Each
 * side is then walked depth-first into labelled entries. openPane turns the content entries into
 * numbered row commands, each hinted with the heading above it. sidebar keeps only entries inside
 * a row, as section commands. isLoaded, isSettingsWindow and appKitFrame compute only from their
 * arguments, for callers that poll the window.
 */
#include "KivoCore/Accessibility/SettingsReader.h"

#include "KivoCore/Accessibility/AX.h"
#include "Platform/Text.h"

#include <algorithm>

namespace kivo {

struct SettingsReader::Found {
    std::string label;
    // An entry whose ref is absent acts as a heading for the entries after it.
    std::optional<SettingsRowRef> ref;  // none for a heading
};

namespace {

std::vector<AXElement> children(const AXElement& element) {
    return AX::attribute<std::vector<AXElement>>(element, "AXChildren").value_or(std::vector<AXElement>{});
}

// The window's hash, converted, serves as its token.
std::int64_t tokenOf(const AXElement& window) { return static_cast<std::int64_t>(window.hash()); }

} // namespace

const std::vector<std::string>& SettingsReader::walkAttributes() {
    // collect reads these by position. Asking for AXChildren in the same batch spares one call per
    // element.
    static const std::vector<std::string> names{"AXRole", "AXValue", "AXDescription", "AXChildren"};
    return names;
}

std::optional<std::int32_t> SettingsReader::systemSettingsPID(const Workspace& workspace,
                                                              std::string_view bundleIdentifier) {
    const auto apps = workspace.runningApplications(bundleIdentifier);
    if (apps.empty()) return std::nullopt;
    // When several instances run, the first one listed is used.
    return apps.front().processIdentifier;
}

AXElement SettingsReader::window(Accessibility& accessibility, std::int32_t pid) {
    // Every read below starts here, so the timeout covers all the calls that follow.
    accessibility.setMessagingTimeout(messagingTimeout);
    const AXElement app = accessibility.applicationElement(pid);
    // The preference is the focused window, then the main window, then the first listed. An absent
    // or empty element falls through to the next choice.
    if (auto focused = AX::attribute<AXElement>(app, "AXFocusedWindow"); focused && *focused) return *focused;
    if (auto main = AX::attribute<AXElement>(app, "AXMainWindow"); main && *main) return *main;
    const auto windows = AX::attribute<std::vector<AXElement>>(app, "AXWindows");
    if (!windows || windows->empty()) return {};
    return windows->front();
}

std::optional<std::string> SettingsReader::windowTitle(Accessibility& accessibility, std::int32_t pid) {
    const AXElement found = window(accessibility, pid);
    if (!found) return std::nullopt;
    return AX::attribute<std::string>(found, "AXTitle");
}

std::optional<std::int64_t> SettingsReader::windowToken(Accessibility& accessibility, std::int32_t pid) {
    const AXElement found = window(accessibility, pid);
    if (!found) return std::nullopt;
    return tokenOf(found);
}

// depth counts levels: 1 checks only direct children, 2 also grandchildren. The search is
// depth-first and returns the first match in child order.
std::optional<AXElement> SettingsReader::first(std::string_view role, const AXElement& under, int depth) {
    for (const AXElement& child : children(under)) {
        if (AX::attribute<std::string>(child, "AXRole") == role) return child;
        if (depth >= 2)
            if (auto found = first(role, child, depth - 1)) return found;
    }
    return std::nullopt;
}

std::optional<std::pair<std::vector<AXElement>, std::vector<AXElement>>> SettingsReader::parts(const AXElement& window) {
    if (!window) return std::nullopt;
    const auto group = first("AXSplitGroup", window, splitGroupDepth);
    if (!group) return std::nullopt;
    const std::vector<AXElement> all = children(*group);
    // Scanning from the end makes the last splitter the divider. Children before it form the
    // sidebar and children after it the content; the splitter itself belongs to neither.
    for (std::size_t at = all.size(); at-- > 0;) {
        if (AX::attribute<std::string>(all[at], "AXRole") != "AXSplitter") continue;
        const auto splitter = all.begin() + static_cast<std::ptrdiff_t>(at);
        return std::pair{std::vector<AXElement>(all.begin(), splitter), std::vector<AXElement>(splitter + 1, all.end())};
    }
    // With no splitter, the group's last child alone is taken as content and the sidebar is empty.
    if (all.empty()) return std::pair{std::vector<AXElement>{}, std::vector<AXElement>{}};
    return std::pair{std::vector<AXElement>{}, std::vector<AXElement>{all.back()}};
}

std::optional<std::string> SettingsReader::label(std::string_view role, const std::optional<std::string>& value,
                                                 const std::optional<std::string>& description) {
    // Static text is labelled by its value, and every other role by its description.
    const auto& source = role == "AXStaticText" ? value : description;
    if (!source) return std::nullopt;
    std::string clean = text::trimmed(*source);
    // A label that is empty after trimming, or longer than longestLabel grapheme clusters, is
    // dropped.
    if (clean.empty() || text::graphemeCount(clean) > longestLabel) return std::nullopt;
    return clean;
}

void SettingsReader::collect(const AXElement& element, const AXElement& container, const std::optional<AXElement>& row,
                             const std::optional<AXElement>& scrollArea, std::vector<Found>& found) {
    const auto values = AX::attributes(element, walkAttributes());
    const std::string role = AX::as<std::string>(values[0]).value_or("");
    if (auto text = label(role, AX::as<std::string>(values[1]), AX::as<std::string>(values[2]))) {
        if (role == "AXHeading") found.push_back({std::move(*text), std::nullopt});
        else found.push_back({std::move(*text), SettingsRowRef{element, row ? *row : container, row.has_value(), scrollArea}});
    }
    // An element that is itself a row or scroll area plays that part only for its descendants; its
    // own ref used the outer ones above.
    const std::optional<AXElement> innerScrollArea = role == "AXScrollArea" ? std::optional(element) : scrollArea;
    const std::optional<AXElement> innerRow = role == "AXRow" ? std::optional(element) : row;
    for (const AXElement& child : AX::as<std::vector<AXElement>>(values[3]).value_or(std::vector<AXElement>{}))
        collect(child, element, innerRow, innerScrollArea, found);
}

std::vector<SettingsReader::Found> SettingsReader::collectSide(const std::vector<AXElement>& side) {
    std::vector<Found> found;
    // A top-level element is its own container.
    for (const AXElement& element : side) collect(element, element, std::nullopt, std::nullopt, found);
    return found;
}

std::optional<SettingsPane> SettingsReader::openPane(Accessibility& accessibility, std::int32_t pid) {
    const AXElement found = window(accessibility, pid);
    const auto split = parts(found);
    if (!split) return std::nullopt;
    const std::string title = AX::attribute<std::string>(found, "AXTitle").value_or("");
    // A window whose title is blank gives no pane, unlike sidebar, which accepts an empty title.
    if (text::trimmed(title).empty()) return std::nullopt;

    SettingsPane pane{title, {}};
    std::string heading;
    for (auto& entry : collectSide(split->second)) {
        if (!entry.ref) {
            // A heading stays in force until the next one.
            heading = entry.label;
            continue;
        }
        // Ids follow position, "row.0", "row.1" and so on, so they change when rows shift.
        const std::string id = "row." + std::to_string(pane.rows.size());
        // Under heading "Display", entry "Brightness" gets the hint "Display > Brightness".
        std::string hint = heading.empty() ? entry.label : heading + " > " + entry.label;
        pane.rows.emplace_back(id, entry.label, Command::Kind::settingRow, std::move(hint), title, "",
                               Command::Target::settingsRow(std::move(*entry.ref)), std::nullopt);
    }
    return pane;
}

std::optional<SettingsSidebar> SettingsReader::sidebar(Accessibility& accessibility, std::int32_t pid) {
    const AXElement found = window(accessibility, pid);
    const auto split = parts(found);
    if (!split) return std::nullopt;
    SettingsSidebar sidebar{tokenOf(found), AX::attribute<std::string>(found, "AXTitle").value_or(""), {}};
    for (auto& entry : collectSide(split->first)) {
        // Headings and entries outside any row are not sections.
        if (!entry.ref || !entry.ref->isInRow) continue;
        const std::string id = "section." + std::to_string(sidebar.sections.size());
        sidebar.sections.emplace_back(id, entry.label, Command::Kind::settingRow, entry.label, "", "",
                                      Command::Target::settingsRow(std::move(*entry.ref)), std::nullopt);
    }
    return sidebar;
}

bool SettingsReader::isLoaded(const std::vector<std::string>& rows,
                              const std::optional<std::vector<std::string>>& previousRows, bool titleChanged,
                              Seconds elapsed) {
    // Needs two identical, non-empty reads in a row. After that, a title change counts as loaded
    // at once; otherwise the rows must have stayed unchanged for stabilityTime.
    if (rows.empty() || !previousRows || *previousRows != rows) return false;
    return titleChanged || elapsed >= stabilityTime;
}

bool SettingsReader::isSettingsWindow(bool isNew, const std::string& title, const std::vector<std::string>& sections) {
    if (sections.empty()) return false;
    // A new window qualifies as soon as it has sections. An existing one must have its title among
    // the section labels.
    if (isNew) return true;
    return std::find(sections.begin(), sections.end(), title) != sections.end();
}

AXRect SettingsReader::appKitFrame(const AXRect& frame, double mainDisplayHeight) {
    // Flips the vertical axis about the main display's height. With height 900, y 100 and frame
    // height 200, the new y is 900 − 300 = 600.
    return AXRect{{frame.origin.x, mainDisplayHeight - (frame.origin.y + frame.size.height)}, frame.size};
}

} // namespace kivo
