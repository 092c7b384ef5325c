#include "KivoCore/Catalog/InfoDictionary.h"

#include "Platform/RegularFile.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kivo {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

struct CFree {
    void operator()(void* memory) const { std::free(memory); }
};
using CString = std::unique_ptr<char, CFree>;
using CMemory = std::unique_ptr<void, CFree>;

} // namespace

std::optional<InfoDictionary> InfoDictionary::load(const Url& bundle) {
    return read(bundle.appendingPathComponent("Contents").appendingPathComponent("Info.plist").path());
}

std::optional<InfoDictionary> InfoDictionary::read(const std::string& path) {
    auto data = readRegularFile(path, maxFileSize);
    if (!data) return std::nullopt;
    return parse(*data);
}

std::optional<InfoDictionary> InfoDictionary::parse(const Bytes& data) {
    if (data.empty() || data.size() > UINT32_MAX) return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &raw);
    PlistHandle root(raw);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT) return std::nullopt;

    InfoDictionary dictionary;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(root.get(), &iterator);
    CMemory iteratorHandle(iterator);
    if (!iterator) return dictionary;
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), iterator, &rawKey, &value);
        CString key(rawKey);
        if (!key || !value) break;
        if (plist_get_node_type(value) != PLIST_STRING) continue;
        char* rawText = nullptr;
        plist_get_string_val(value, &rawText);
        CString text(rawText);
        if (text) dictionary.strings_.emplace(key.get(), text.get());
    }
    return dictionary;
}

std::optional<std::string> InfoDictionary::string(const std::string& key) const {
    auto found = strings_.find(key);
    if (found == strings_.end()) return std::nullopt;
    return found->second;
}

} // namespace kivo
