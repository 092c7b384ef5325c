/*
 * Prints another process's settings window as read over the accessibility bus, then acts on it
 * when asked. runSettingsQuery reads the sidebar and the open pane through SettingsReader and
 * prints both. With a section index it selects that section, polls until the pane's row titles
 * change, and prints again. With a row index it scrolls that row into view and polls until the row
 * has a visible frame. The pane variable is refreshed by the selection's polling, so a scroll
 * index counts rows in the pane as it reads after the selection.
 */
#include "SettingsQuery.h"

#include "Kivo/Guide/AccessibilitySettingsGuide.h"
#include "KivoCore/Accessibility/SettingsReader.h"
#include "KivoCore/Accessibility/SettingsRowActions.h"
#include "Platform/Linux/Atspi/AtspiAccessibility.h"

#include <chrono>
#include <iostream>
#include <thread>

namespace kivo {
namespace {

// As long and as often as the guide looks for a pane.
constexpr Seconds changeLimit = AccessibilitySettingsGuide::waitLimit;
constexpr Seconds pollInterval = AccessibilitySettingsGuide::pollPause;

const SettingsRowRef& rowOf(const Command& command) {
    return command.target().getIf<Command::Target::SettingsRow>()->row;
}

// Prints a row's frame as "x,y WxH", for example "10,20 300x40", or "not in view" when the row has
// no visible frame.
void printFrame(const std::optional<AXRect>& frame) {
    if (!frame) {
        std::cout << "not in view";
        return;
    }
    std::cout << frame->origin.x << "," << frame->origin.y << " " << frame->size.width << "x" << frame->size.height;
}

void print(const SettingsSidebar& sidebar, const std::optional<SettingsPane>& pane) {
    std::cout << "window\t" << sidebar.title << "\n";
    for (const Command& section : sidebar.sections) {
        std::cout << section.id() << "\t" << section.title() << "\t"
                  << (SettingsRowActions::isSelected(rowOf(section)) ? "selected" : "-") << "\t";
        printFrame(SettingsRowActions::visibleRowFrame(rowOf(section)));
        std::cout << "\n";
    }
    if (!pane) {
        std::cout << "no pane\n";
        return;
    }
    for (const Command& row : pane->rows) {
        std::cout << row.id() << "\t" << row.title() << "\t" << row.hint() << "\t";
        printFrame(SettingsRowActions::visibleRowFrame(rowOf(row)));
        std::cout << "\n";
    }
}

// The pane's row titles in order serve as a fingerprint of which pane is showing; with no pane the
// list is empty.
std::vector<std::string> titles(const std::optional<SettingsPane>& pane) {
    std::vector<std::string> result;
    if (pane)
        for (const Command& row : pane->rows) result.push_back(row.title());
    return result;
}

// done is always called at least once, so a condition that already holds returns true without
// sleeping. Otherwise the deadline is checked between calls, pollInterval apart, and false comes
// back once changeLimit has passed.
template <typename Done>
bool waitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + changeLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pollInterval);
    }
    return true;
}

} // namespace

int runSettingsQuery(std::int32_t pid, std::optional<std::size_t> select, std::optional<std::size_t> scroll) {
    AtspiAccessibility accessibility;
    if (!accessibility.checkTrust()) {
        std::cerr << "kivo-query: the accessibility bus does not answer\n";
        return 1;
    }
    auto sidebar = SettingsReader::sidebar(accessibility, pid);
    if (!sidebar) {
        std::cerr << "kivo-query: process " << pid << " shows no settings window\n";
        return 1;
    }
    // May be empty; print then writes "no pane" under the sidebar.
    auto pane = SettingsReader::openPane(accessibility, pid);
    print(*sidebar, pane);

    if (select) {
        if (*select >= sidebar->sections.size()) {
            std::cerr << "kivo-query: no section " << *select << "\n";
            return 1;
        }
        // Taken before selecting, so a change in titles shows that the new section's pane has
        // replaced the old one. Selecting the section that is already open leaves the titles
        // equal, and the wait runs its full limit.
        const auto before = titles(pane);
        if (!SettingsRowActions::select(rowOf(sidebar->sections[*select]))) {
            std::cerr << "kivo-query: section " << *select << " cannot be selected\n";
            return 1;
        }
        // Reassigns pane on each poll, so the pane that is printed and scrolled is the last one
        // read, even when the wait times out.
        const bool changed = waitFor([&] {
            pane = SettingsReader::openPane(accessibility, pid);
            return titles(pane) != before;
        });
        if (changed) std::cout << "-- selected ";
        else std::cout << "-- selected, pane unchanged after " << changeLimit.count() << " s: ";
        std::cout << sidebar->sections[*select].title() << "\n";
        // Read again so the selected column reflects the new selection; if the window is gone,
        // nothing more is printed.
        sidebar = SettingsReader::sidebar(accessibility, pid);
        if (sidebar) print(*sidebar, pane);
    }
    if (scroll) {
        if (!pane || *scroll >= pane->rows.size()) {
            std::cerr << "kivo-query: no row " << *scroll << "\n";
            return 1;
        }
        const SettingsRowRef& row = rowOf(pane->rows[*scroll]);
        if (!SettingsRowActions::scrollToVisible(row)) {
            std::cerr << "kivo-query: row " << *scroll << " cannot be scrolled into view\n";
            return 1;
        }
        std::optional<AXRect> frame;
        // A timeout is not an error here: frame stays empty and the report says "not in view".
        waitFor([&] { return (frame = SettingsRowActions::visibleRowFrame(row)).has_value(); });
        std::cout << "-- scrolled " << pane->rows[*scroll].title() << "\t";
        printFrame(frame);
        std::cout << "\n";
    }
    return 0;
}

} // namespace kivo
