/*
 * Loads both property lists once into a single dictionary and answers key lookups from memory;
 * resource lookups touch the disk only to check that the file exists.
 */
#include "Platform/Linux/DirectoryBundle.h"

#include "Platform/Linux/XdgDirectories.h"
#include "Platform/PropertyList.h"

namespace kivo {

// directory_ is declared before info_, so it is already set when the Info.plist path is built from
// it; a key present in both files then takes the overlay's value.
DirectoryBundle::DirectoryBundle(std::filesystem::path directory, std::filesystem::path overlay)
    : directory_(std::move(directory)), info_(PropertyList::readDictionary(directory_ / "Info.plist")) {
    for (auto& [key, value] : PropertyList::readDictionary(overlay)) info_.insert_or_assign(key, std::move(value));
}

std::filesystem::path DirectoryBundle::defaultOverlay() { return XdgDirectories::configHome() / "Kivo" / "Info.plist"; }

std::filesystem::path DirectoryBundle::executableDirectory() {
    std::error_code error;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    // If /proc cannot be read, the working directory is used instead.
    return error ? std::filesystem::current_path() : binary.parent_path();
}

std::optional<DefaultsValue> DirectoryBundle::infoValue(const std::string& key) const {
    auto found = info_.find(key);
    if (found == info_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::filesystem::path> DirectoryBundle::resourcePath(std::string_view name,
                                                                   std::string_view extension) const {
    std::string file = resourceName(name, extension);
    // An empty name is rejected before the disk is touched.
    if (name.empty() || file == "." || file == ".." || file.find('/') != std::string::npos) return std::nullopt;
    std::filesystem::path path = directory_ / file;
    std::error_code error;
    // An error while checking counts as no file.
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    return path;
}

} // namespace kivo
