#pragma once
// Settings windows held in memory, in the shape the settings reader walks: a titled window
// around a split group of a sidebar (sections in rows), a splitter and a scrolling pane of
// headings and rows. The app can change its window while readers poll it (a pane that builds
// over time, a new window), and selecting a section shows that section's pane, as a real
// settings window does. Also builds single elements for hand-made trees.
#include "Platform/Memory/MemoryAccessibility.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

class MemorySettingsApp {
public:
    using Node = std::shared_ptr<MemoryAXNode>;
    using Attributes = std::vector<std::pair<std::string, AXValue>>;

    struct Row {
        std::string label;
        bool heading = false;
    };
    struct Pane {
        std::string title;  // the window title while it shows
        std::vector<Row> rows;
    };

    // Rows of the pane are 30 points high, stacked from the top of a 600-point-high visible area.
    static constexpr double rowHeight = 30;
    static constexpr double paneTop = 100;
    static constexpr double paneHeight = 600;

    static Node element(MemoryAccessibility& ax, const std::string& role, Attributes attributes = {},
                        std::vector<Node> children = {});

    // Registers the app under `pid`; it has no window until one is shown.
    MemorySettingsApp(MemoryAccessibility& ax, std::int32_t pid);

    // A new window (a new token) with these sections; `selected` is the section shown, whose
    // pane comes from sectionPanes (or an empty pane titled like the section).
    void openWindow(std::vector<std::string> sections, std::size_t selected = 0);
    // A window with no sidebar that shows one pane.
    void openPaneWindow(Pane pane);
    void closeWindow();
    // Replaces what the current window shows, keeping the window.
    void showPane(Pane pane);
    void setTitle(const std::string& title);
    // What selecting each section shows.
    void setSectionPanes(std::vector<Pane> panes);
    void setSelectFails(bool fails) { selectFails_ = fails; }

    std::int32_t pid() const { return pid_; }
    Node window() const;
    // Labels of the sections selected through the accessibility interface, in order.
    std::vector<std::string> selections() const;
    std::optional<std::size_t> selectedSection() const;

private:
    Node makeRow(const std::string& label, double y);
    void rebuild();

    MemoryAccessibility& ax_;
    std::int32_t pid_;
    Node app_;
    mutable std::mutex mutex_;
    Node window_;
    std::vector<std::string> sections_;
    std::vector<Node> sectionRows_;
    std::vector<Pane> sectionPanes_;
    std::optional<std::size_t> selected_;
    Pane pane_;
    bool hasSidebar_ = false;
    bool selectFails_ = false;
    std::vector<std::string> selections_;
};

} // namespace kivo
