/*
 * Turns a .desktop file into an ExcludedApp, or none when the extension differs, the "Desktop
 * Entry" group cannot be read, or Type is not Application. An empty Exec program or Name falls
 * back to the file stem, so "foo.desktop" with neither gets id and name "foo".
 */
#include "Kivo/Settings/ExcludedApp.h"

#include "Platform/DesktopKeyFile.h"

#include <utility>

namespace kivo {

std::optional<ExcludedApp> ExcludedApp::read(const std::filesystem::path& file) {
    if (file.extension() != ".desktop") return std::nullopt;
    const auto values = DesktopKeyFile::group(file, "Desktop Entry");
    if (!values) return std::nullopt;
    auto value = [&](const char* key) { return DesktopKeyFile::value(*values, key); };
    if (value("Type") != "Application") return std::nullopt;
    const std::string stem = file.stem().string();
    std::string id = DesktopKeyFile::execProgram(value("Exec"));
    if (id.empty()) id = stem;
    std::string name = value("Name");
    if (name.empty()) name = stem;
    return ExcludedApp{std::move(id), std::move(name)};
}

} // namespace kivo
