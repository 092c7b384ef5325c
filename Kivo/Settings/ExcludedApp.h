#pragma once
// An app chosen for the clipboard's excluded list, read from its desktop entry as data only:
// the "Desktop Entry" group must be an application. Its id is the program's file name, which
// is what the clipboard records as the source of a copy, else the entry's desktop id; its
// name is the entry's Name, else the file name without ".desktop". Nothing is ever started.
#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

struct ExcludedApp {
    std::string id;
    std::string name;

    // None for a file that cannot be read or is no application entry.
    static std::optional<ExcludedApp> read(const std::filesystem::path& file);

    friend bool operator==(const ExcludedApp&, const ExcludedApp&) = default;
};

} // namespace kivo
