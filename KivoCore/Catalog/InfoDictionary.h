#pragma once
// The text values of an application bundle's information dictionary (Contents/Info.plist,
// XML or binary): what the app scan and the capability catalog read about a bundle.
#include "Platform/Bytes.h"
#include "Platform/Url.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace kivo {

class InfoDictionary {
public:
    // A bigger Info.plist is refused: it is read for every installed app on every build.
    static constexpr std::size_t maxFileSize = 1 << 20;

    // The dictionary of bundle + "Contents/Info.plist". Nothing when the file is missing,
    // not a regular file, larger than maxFileSize, malformed, or not a dictionary.
    static std::optional<InfoDictionary> load(const Url& bundle);
    // The same for a property-list file at any path.
    static std::optional<InfoDictionary> read(const std::string& path);
    // The same for property-list bytes already in memory.
    static std::optional<InfoDictionary> parse(const Bytes& data);

    // The value of a top-level key when it is text; nothing when it is missing or of another type.
    std::optional<std::string> string(const std::string& key) const;

    std::optional<std::string> bundleIdentifier() const { return string("CFBundleIdentifier"); }
    std::optional<std::string> bundleName() const { return string("CFBundleName"); }
    std::optional<std::string> displayName() const { return string("CFBundleDisplayName"); }
    std::optional<std::string> scriptingDefinition() const { return string("OSAScriptingDefinition"); }
    std::optional<std::string> applicationCategory() const { return string("LSApplicationCategoryType"); }

    friend bool operator==(const InfoDictionary&, const InfoDictionary&) = default;

private:
    std::unordered_map<std::string, std::string> strings_;
};

} // namespace kivo
