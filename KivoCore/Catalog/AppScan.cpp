#include "KivoCore/Catalog/AppScan.h"

#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Catalog/InfoDictionary.h"
#include "Platform/Collator.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace kivo {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

struct Item {
    std::string name;
    std::optional<bool> isDirectory;  // nothing when it could not be read
};

// The folder's visible items by name: the file system's own order differs between machines,
// and it decides which of two same-named apps in one folder is listed.
std::optional<std::vector<Item>> visibleItems(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator items(folder, error);
    if (error) return std::nullopt;
    std::vector<Item> out;
    for (auto end = std::filesystem::directory_iterator(); items != end; items.increment(error)) {
        if (error) return std::nullopt;
        std::string name = items->path().filename().string();
        if (name.starts_with('.')) continue;
        // The link itself, not what it points to: a link to "/" must not be walked as a vendor folder.
        std::error_code statusError;
        auto status = items->symlink_status(statusError);
        out.push_back({std::move(name), statusError ? std::nullopt
                                                    : std::optional<bool>(std::filesystem::is_directory(status))});
    }
    if (error) return std::nullopt;
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return out;
}

Command appCommand(const Url& bundle, std::string name) {
    auto hint = Catalog::appHint(name);
    return Command("app." + bundle.path(), std::move(name), Command::Kind::app,
                   hint ? std::move(*hint) : AppScan::category(bundle), "", "", Command::Target::app(bundle),
                   std::nullopt);
}

} // namespace

std::vector<Url> AppScan::appBundles(const Url& folder, int depth) {
    std::vector<Url> out;
    auto items = visibleItems(folder.path());
    if (!items) return out;
    for (const auto& item : *items) {
        Url url = folder.appendingPathComponent(item.name, item.isDirectory.value_or(false));
        if (url.pathExtension() == "app") {
            out.push_back(std::move(url));
        } else if (depth >= 1 && item.isDirectory.value_or(false)) {
            auto inner = appBundles(url, depth - 1);
            out.insert(out.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
        }
    }
    return out;
}

std::string AppScan::category(const Url& bundle) {
    auto info = InfoDictionary::load(bundle);
    if (!info) return {};
    auto category = info->applicationCategory();
    if (!category) return {};
    replaceAll(*category, "public.app-category.", "");
    std::replace(category->begin(), category->end(), '-', ' ');
    return std::move(*category);
}

std::vector<Command> AppScan::installedApps(const SystemSources& sources) {
    std::vector<Url> bundles;
    for (const auto& folder : sources.applicationFolders) {
        auto found = appBundles(folder, 1);
        bundles.insert(bundles.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    bundles.insert(bundles.end(), sources.alwaysOffered.begin(), sources.alwaysOffered.end());

    std::vector<Command> apps;
    std::unordered_set<std::string> taken;
    for (const auto& bundle : bundles) {
        std::string name = bundle.deletingPathExtension().lastPathComponent();
        if (name == ownAppName) continue;
        if (!taken.insert(name).second) continue;
        apps.push_back(appCommand(bundle, std::move(name)));
    }

    const Collator collator;
    std::stable_sort(apps.begin(), apps.end(),
                     [&](const Command& a, const Command& b) { return collator(a.title(), b.title()); });
    return apps;
}

} // namespace kivo
