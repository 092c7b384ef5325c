/*
 * Turns app bundles into capability commands. dictionary finds a bundle's scripting definition
 * through its Info.plist and reads it with a size cap. commands orders the bundles by location,
 * keeps the first bundle for each bundle id and display name, and turns every capability the
 * reader returns into a Command. Policy hints and titles are applied by capability id. A loader
 * can replace dictionary so that tests feed definitions without the disk.
 */
#include "KivoCore/Capabilities/CapabilityCatalog.h"

#include "KivoCore/Capabilities/CapabilityPolicy.h"
#include "KivoCore/Capabilities/SdefReader.h"
#include "KivoCore/Catalog/InfoDictionary.h"
#include "Platform/RegularFile.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace kivo::CapabilityCatalog {

namespace {

// A lower rank sorts first, and the stable sort keeps the caller's order within a rank.
int rank(const Url& url) {
    auto path = url.path();
    if (path.starts_with("/System/")) return 0;
    if (path.starts_with("/Applications/")) return 1;
    return 2;
}

bool isBundleIdentifier(const std::string& text) {
    // Only ASCII letters, digits, '.' and '-' are allowed; any other byte, or empty text, rejects
    // the bundle.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

Command command(const Capability& capability) {
    auto id = capability.id();
    auto hinted = CapabilityPolicy::hints().find(id);
    // A policy hint replaces the summary as the hint, but the summary is still passed as its own
    // argument.
    std::string hint = hinted != CapabilityPolicy::hints().end() ? hinted->second : capability.summary();
    auto titled = CapabilityPolicy::titles().find(id);
    std::string title = titled != CapabilityPolicy::titles().end() ? titled->second : capability.title();
    return Command(std::move(id), std::move(title), Command::Kind::capability, std::move(hint), capability.summary(),
                   "", Command::Target::definition(ActionDefinition::capability(capability)), std::nullopt);
}

} // namespace

std::optional<ScriptingDefinition> dictionary(const Url& url) {
    auto info = InfoDictionary::load(url);
    if (!info) return std::nullopt;
    auto bundleID = info->bundleIdentifier();
    if (!bundleID || !isBundleIdentifier(*bundleID)) return std::nullopt;

    // A plain file name only: the definition must come from the bundle's own resources.
    auto fileName = info->scriptingDefinition();
    if (!fileName || fileName->find('/') != std::string::npos) return std::nullopt;
    // A definition named "Foo" is read as "Foo.sdef"; "Foo.sdef" stays as it is.
    if (!fileName->ends_with(".sdef")) *fileName += ".sdef";

    // The file belongs to another app: a FIFO, a device or a huge file must not stall or
    // exhaust the build. Anything over the reader's cap would be refused by it anyway.
    auto resources = url.appendingPathComponent("Contents").appendingPathComponent("Resources");
    auto data = readRegularFile(resources.appendingPathComponent(*fileName).path(), SdefReader::maxDataSize);
    if (!data) return std::nullopt;

    auto named = CapabilityPolicy::appNames().find(*bundleID);
    std::string name = named != CapabilityPolicy::appNames().end() ? named->second
                                                                    : url.deletingPathExtension().lastPathComponent();
    return ScriptingDefinition{Capability::App{std::move(name), *bundleID, url}, std::move(*data)};
}

const std::vector<Url>& systemApps() {
    // A function-local static, built once on the first call.
    static const std::vector<Url> apps{Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
    return apps;
}

std::vector<Command> commands(const std::vector<Url>& urls) { return commands(urls, dictionary); }

std::vector<Command> commands(const std::vector<Url>& urls, const DefinitionLoader& load) {
    std::vector<Url> ordered = urls;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Url& a, const Url& b) { return rank(a) < rank(b); });

    std::vector<Command> out;
    std::unordered_set<std::string> seenBundleIDs;
    std::unordered_set<std::string> seenNames;
    for (const auto& url : ordered) {
        auto found = load(url);
        if (!found) continue;
        // The bundle id is recorded before the name is checked, so a bundle dropped for a repeated
        // name still blocks later bundles with its id.
        if (!seenBundleIDs.insert(found->app.bundleID).second) continue;
        if (!seenNames.insert(found->app.name).second) continue;
        for (const auto& capability : SdefReader::capabilities(found->data, found->app)) {
            out.push_back(command(capability));
        }
    }
    return out;
}

} // namespace kivo::CapabilityCatalog
