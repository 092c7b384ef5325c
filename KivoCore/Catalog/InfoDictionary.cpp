#include "KivoCore/Catalog/InfoDictionary.h"

#include "Platform/PropertyList.h"
#include "Platform/RegularFile.h"

namespace kivo {

std::optional<InfoDictionary> InfoDictionary::load(const Url& bundle) {
    return read(bundle.appendingPathComponent("Contents").appendingPathComponent("Info.plist").path());
}

std::optional<InfoDictionary> InfoDictionary::read(const std::string& path) {
    auto data = readRegularFile(path, maxFileSize);
    if (!data) return std::nullopt;
    return parse(*data);
}

std::optional<InfoDictionary> InfoDictionary::parse(const Bytes& data) {
    // The shared reader refuses what would abort or overflow libplist (NUL in a key, deep nesting).
    auto root = PropertyList::parse(data);
    if (!root) return std::nullopt;
    const auto* values = root->as<DefaultsValue::Dictionary>();
    if (!values) return std::nullopt;
    InfoDictionary dictionary;
    for (const auto& [key, value] : *values) {
        if (const auto* text = value.as<std::string>()) dictionary.strings_.emplace(key, *text);
    }
    return dictionary;
}

std::optional<std::string> InfoDictionary::string(const std::string& key) const {
    auto found = strings_.find(key);
    if (found == strings_.end()) return std::nullopt;
    return found->second;
}

} // namespace kivo
