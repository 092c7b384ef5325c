#pragma once
// Icons for tests: each icon is named after what was asked ("file:/path", "settings", "kivo",
// "symbol:list.clipboard"), installed apps and the browser are given, and every look-up is
// counted so a test sees what the cache asked again.
#include "Platform/Qt/IconProvider.h"

#include <map>

namespace kivo {

class MemoryIconProvider final : public IconProvider {
public:
    void setApplication(const std::string& bundleID, const std::string& path) { applications_[bundleID] = path; }
    void setBrowser(std::optional<std::string> path) { browser_ = std::move(path); }
    void setHasSymbols(bool hasSymbols) { hasSymbols_ = hasSymbols; }
    void setFileManager(std::optional<std::string> path) { fileManager_ = std::move(path); }
    // The icon iconForFile gives for that path, in place of the named one.
    void setFileIcon(const std::string& path, QIcon icon) { fileIcons_[path] = std::move(icon); }

    QIcon iconForFile(const std::string& path) override;
    std::optional<std::string> applicationPath(const std::string& bundleID) override;
    std::optional<std::string> applicationPathOpening(const Url& url) override;
    std::optional<std::string> fileManagerPath() override { return fileManager_; }
    QIcon settingsIcon() override;
    QIcon appIcon() override;
    std::optional<QIcon> symbol(std::string_view name) override;

    std::size_t fileLookups(const std::string& path) const;
    std::size_t fileLookups() const;
    std::size_t applicationLookups(const std::string& bundleID) const;
    std::size_t symbolLookups() const { return symbolLookups_; }
    // All look-ups of any kind.
    std::size_t lookups() const { return lookups_; }

private:
    std::map<std::string, std::string> applications_;
    std::optional<std::string> browser_;
    std::optional<std::string> fileManager_;
    std::map<std::string, QIcon> fileIcons_;
    bool hasSymbols_ = true;
    std::map<std::string, std::size_t> fileLookups_;
    std::map<std::string, std::size_t> applicationLookups_;
    std::size_t symbolLookups_ = 0;
    std::size_t lookups_ = 0;
};

} // namespace kivo
