#pragma once
// The applications the user's desktop lists from its desktop entries, already filtered for this
// session (hidden, not shown here, program missing) with one per desktop id. The app scan lists
// them beside the application bundles.
#include <filesystem>
#include <string>
#include <vector>

namespace kivo {

struct DesktopApplication {
    std::string desktopID;               // "org.example.Editor.desktop"
    std::filesystem::path entry;         // the file that launches it
    std::string name;                    // in the user's language where the entry has it
    std::vector<std::string> categories; // as the entry lists them
    std::string icon;                    // a theme name or an absolute file; may be empty
    friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

class DesktopApplications {
public:
    virtual ~DesktopApplications() = default;
    // Reads the disk again on every call; safe to call from any thread.
    virtual std::vector<DesktopApplication> installed() const = 0;
};

} // namespace kivo
