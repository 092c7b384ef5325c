#include "Platform/PropertyList.h"

#include "Platform/PlistPrecheck.h"
#include "Platform/XmlPlistEntries.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string_view>

namespace kivo {
namespace {

using namespace std::chrono;

// Property-list dates count from 2001-01-01 00:00:00 UTC.
constexpr sys_seconds referenceDate = sys_days(year(2001) / January / 1);

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// A list nested deeper than the precheck allows (an XML one can be) is refused whole.
struct TooDeep {};

std::optional<DefaultsValue> fromPlist(plist_t node, std::size_t depth);

DefaultsValue::Array arrayFrom(plist_t node, std::size_t depth) {
    DefaultsValue::Array array;
    uint32_t count = plist_array_get_size(node);
    for (uint32_t index = 0; index < count; ++index) {
        if (auto item = fromPlist(plist_array_get_item(node, index), depth)) array.push_back(std::move(*item));
    }
    return array;
}

DefaultsValue::Dictionary dictionaryFrom(plist_t node, std::size_t depth) {
    DefaultsValue::Dictionary dictionary;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    // Freed however the loop ends: a value nested too deeply throws out of it.
    const std::unique_ptr<void, decltype(&free)> iterOwner(iter, &free);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!key) break;
        std::string name(key);
        free(key);
        if (auto value = fromPlist(item, depth)) dictionary.insert_or_assign(std::move(name), std::move(*value));
    }
    return dictionary;
}

std::optional<DefaultsValue> fromPlist(plist_t node, std::size_t depth) {
    if (!node) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return DefaultsValue(value != 0);
    }
    case PLIST_UINT: {
        // Binary and XML lists store signed integers; libplist hands them over as their bits.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return DefaultsValue(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return DefaultsValue(value);
    }
    case PLIST_STRING: {
        // The copying getter aborts on a string holding NUL; the pointer one hands over its length.
        uint64_t length = 0;
        const char* value = plist_get_string_ptr(node, &length);
        return DefaultsValue(value ? std::string(value, length) : std::string());
    }
    case PLIST_DATA: {
        char* value = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &value, &length);
        Bytes bytes(value, value + (value ? length : 0));
        free(value);
        return DefaultsValue(std::move(bytes));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // libplist hands out a date as seconds truncated toward zero plus the fraction's size,
        // truncated to microseconds; rounding to milliseconds undoes the truncation.
        auto sinceReference = sec < 0 ? seconds(sec) - microseconds(usec) : seconds(sec) + microseconds(usec);
        return DefaultsValue(DefaultsValue::Date(referenceDate + round<milliseconds>(sinceReference)));
    }
    case PLIST_ARRAY:
        if (depth >= PlistPrecheck::maximumDepth) throw TooDeep{};
        return std::optional<DefaultsValue>(std::in_place, arrayFrom(node, depth + 1));
    case PLIST_DICT:
        if (depth >= PlistPrecheck::maximumDepth) throw TooDeep{};
        return std::optional<DefaultsValue>(std::in_place, dictionaryFrom(node, depth + 1));
    default:
        return std::nullopt;
    }
}

plist_t toPlist(const DefaultsValue& value) {
    struct Visitor {
        plist_t operator()(bool flag) const { return plist_new_bool(flag ? 1 : 0); }
        plist_t operator()(std::int64_t number) const { return plist_new_uint(static_cast<uint64_t>(number)); }
        plist_t operator()(double number) const { return plist_new_real(number); }
        plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
        plist_t operator()(const Bytes& bytes) const {
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        plist_t operator()(const DefaultsValue::Date& date) const {
            auto millis = floor<milliseconds>(date - referenceDate);
            auto sec = floor<seconds>(millis);
            // Before the reference date only whole seconds read back unambiguously (see fromPlist).
            auto usec = millis < milliseconds::zero() ? microseconds::zero() : microseconds(millis - sec);
            // The format's seconds are 32-bit here: dates beyond 1933…2069 are held at the edge.
            auto clamped = std::clamp<std::int64_t>(sec.count(), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max());
            if (clamped != sec.count()) usec = microseconds::zero();
            return plist_new_date(static_cast<int32_t>(clamped), static_cast<int32_t>(usec.count()));
        }
        plist_t operator()(const DefaultsValue::Array& array) const {
            plist_t node = plist_new_array();
            for (const auto& item : array) plist_array_append_item(node, toPlist(item));
            return node;
        }
        plist_t operator()(const DefaultsValue::Dictionary& dictionary) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : dictionary) plist_dict_set_item(node, key.c_str(), toPlist(item));
            return node;
        }
    };
    return std::visit(Visitor{}, value.storage());
}

// Whether `read` is what the file holds for `written`.
bool readsBackAs(const DefaultsValue& written, const DefaultsValue& read) {
    if (written.storage().index() != read.storage().index()) return false;
    if (const auto* number = written.as<double>()) {
        // Bit for bit, so that a NaN reads back as itself.
        return std::memcmp(number, read.as<double>(), sizeof(double)) == 0;
    }
    if (written.as<DefaultsValue::Date>()) {
        PlistPtr node(toPlist(written));
        return fromPlist(node.get(), 0) == read;
    }
    if (const auto* array = written.as<DefaultsValue::Array>()) {
        const auto& other = *read.as<DefaultsValue::Array>();
        return array->size() == other.size() &&
               std::equal(array->begin(), array->end(), other.begin(), readsBackAs);
    }
    if (const auto* dictionary = written.as<DefaultsValue::Dictionary>()) {
        const auto& other = *read.as<DefaultsValue::Dictionary>();
        return dictionary->size() == other.size() &&
               std::equal(dictionary->begin(), dictionary->end(), other.begin(), [](const auto& a, const auto& b) {
                   return a.first == b.first && readsBackAs(a.second, b.second);
               });
    }
    return written == read;
}

} // namespace

std::optional<DefaultsValue> PropertyList::parse(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > maximumFileSize || !PlistPrecheck::acceptable(bytes)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    try {
        return fromPlist(root, 0);
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

std::optional<Bytes> PropertyList::fileBytes(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > maximumFileSize) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    Bytes bytes(size);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

std::optional<DefaultsValue> PropertyList::readFile(const std::filesystem::path& path) {
    const auto bytes = fileBytes(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

std::optional<PropertyList::Salvage> PropertyList::salvageDictionary(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > maximumFileSize) return std::nullopt;
    Salvage salvage;
    const auto keep = [&](const std::optional<DefaultsValue>& key, std::optional<DefaultsValue> value) {
        const std::string* name = key ? key->as<std::string>() : nullptr;
        if (!name || !value) {
            ++salvage.skipped;
            return;
        }
        salvage.entries.insert_or_assign(*name, std::move(*value));
    };
    if (const auto entries = PlistPrecheck::topDictionaryEntries(bytes)) {
        // Each key and value is read as the top of its own list, so one that libplist cannot be
        // handed costs only its own entry.
        Bytes copy(bytes.begin(), bytes.end());
        const auto readAlone = [&](std::uint64_t object) {
            PlistPrecheck::setTop(copy, object);
            return parse(copy);
        };
        for (const auto& [keyObject, valueObject] : *entries) {
            const auto key = readAlone(keyObject);
            keep(key, key ? readAlone(valueObject) : std::nullopt);
        }
        return salvage;
    }
    const auto entries = XmlPlistEntries::topDictionary(bytes);
    if (!entries) return std::nullopt;
    // Each entry is read as the only one of a list of its own.
    static constexpr std::string_view head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    static constexpr std::string_view tail = "</dict></plist>";
    Bytes alone;
    for (const auto& entry : *entries) {
        alone.assign(head.begin(), head.end());
        alone.insert(alone.end(), bytes.begin() + static_cast<std::ptrdiff_t>(entry.keyBegin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(entry.keyEnd));
        alone.insert(alone.end(), bytes.begin() + static_cast<std::ptrdiff_t>(entry.valueBegin),
                     bytes.begin() + static_cast<std::ptrdiff_t>(entry.valueEnd));
        alone.insert(alone.end(), tail.begin(), tail.end());
        const auto read = entry.valueBegin == entry.valueEnd ? std::nullopt : parse(alone);
        const auto* single = read ? read->as<DefaultsValue::Dictionary>() : nullptr;
        if (!single || single->size() != 1) {
            ++salvage.skipped;
            continue;
        }
        keep(DefaultsValue(single->begin()->first), single->begin()->second);
    }
    return salvage;
}

DefaultsValue::Dictionary PropertyList::readDictionary(const std::filesystem::path& path) {
    std::optional<DefaultsValue> root = readFile(path);
    if (!root) return {};
    if (const auto* dictionary = root->as<DefaultsValue::Dictionary>()) return *dictionary;
    return {};
}

Bytes PropertyList::binary(const DefaultsValue& value) {
    PlistPtr root(toPlist(value));
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    Bytes bytes(out, out + (out ? length : 0));
    plist_to_bin_free(out);
    return bytes;
}

std::optional<Bytes> PropertyList::verifiedBinary(const DefaultsValue& value) {
    Bytes bytes = binary(value);
    auto read = parse(bytes);
    if (!read || !readsBackAs(value, *read)) return std::nullopt;
    return bytes;
}

Bytes PropertyList::xml(const DefaultsValue& value) {
    PlistPtr root(toPlist(value));
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &out, &length);
    Bytes bytes(out, out + (out ? length : 0));
    plist_to_xml_free(out);
    return bytes;
}

} // namespace kivo
