/*
 * Converts a DefaultsValue into one a property list can hold, and converts it back. encoded()
 * walks arrays and dictionaries recursively. It leaves UTF-8 strings without NUL as they are, and
 * wraps any other string, and any dictionary with such a key or a marker-like shape, in a one-key
 * marker dictionary that carries Bytes. decoded() walks the same tree and unwraps only markers
 * whose payload has exactly the shape encoded() writes. Values of every other kind pass through
 * both functions unchanged.
 */
#include "Platform/Linux/DefaultsFileCoding.h"

#include "Platform/Text.h"

#include <algorithm>

namespace kivo::DefaultsFileCoding {
namespace {

// A string or key stays text only when it has no NUL and is valid UTF-8; "a\0b" fails because of
// its NUL.
bool fitsString(std::string_view text) {
    return text.find('\0') == std::string_view::npos && text::isValidUtf8(text);
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A plain dictionary of this one-key shape must itself be wrapped, or decoded() would take it for
// encoded data.
bool looksLikeMarker(const DefaultsValue::Dictionary& dictionary) {
    return dictionary.size() == 1 &&
           (dictionary.begin()->first == textMarker || dictionary.begin()->first == entriesMarker);
}

} // namespace

DefaultsValue encoded(const DefaultsValue& value) {
    if (const auto* text = value.as<std::string>()) {
        if (fitsString(*text)) return value;
        return DefaultsValue::Dictionary{{std::string(textMarker), bytesOf(*text)}};
    }
    if (const auto* array = value.as<DefaultsValue::Array>()) {
        DefaultsValue::Array out;
        out.reserve(array->size());
        for (const auto& item : *array) out.push_back(encoded(item));
        return out;
    }
    if (const auto* dictionary = value.as<DefaultsValue::Dictionary>()) {
        const bool plain = !looksLikeMarker(*dictionary) &&
                           std::all_of(dictionary->begin(), dictionary->end(),
                                       [](const auto& entry) { return fitsString(entry.first); });
        if (plain) {
            DefaultsValue::Dictionary out;
            for (const auto& [key, item] : *dictionary) out.emplace(key, encoded(item));
            return out;
        }
        // Keys and values alternate in one flat array, with key bytes at even indices: {k1: v1,
        // k2: v2} becomes [bytes(k1), v1', bytes(k2), v2']. That is twice the entry count, which
        // is why the array reserves that much.
        DefaultsValue::Array entries;
        entries.reserve(dictionary->size() * 2);
        for (const auto& [key, item] : *dictionary) {
            entries.emplace_back(bytesOf(key));
            entries.push_back(encoded(item));
        }
        return DefaultsValue::Dictionary{{std::string(entriesMarker), std::move(entries)}};
    }
    return value;
}

DefaultsValue decoded(const DefaultsValue& value) {
    if (const auto* array = value.as<DefaultsValue::Array>()) {
        DefaultsValue::Array out;
        out.reserve(array->size());
        for (const auto& item : *array) out.push_back(decoded(item));
        return out;
    }
    const auto* dictionary = value.as<DefaultsValue::Dictionary>();
    if (!dictionary) return value;
    if (looksLikeMarker(*dictionary)) {
        const auto& [marker, inner] = *dictionary->begin();
        // A text marker that holds Bytes becomes the string again; an entries marker, or a text
        // marker that holds anything else, falls through to the checks below.
        if (const auto* bytes = inner.as<Bytes>(); bytes && marker == textMarker) {
            return std::string(bytes->begin(), bytes->end());
        }
        const auto* entries = inner.as<DefaultsValue::Array>();
        // Runs only after entries is known to be non-null, because the && in the condition below
        // evaluates it last.
        const auto keysAreData = [&] {
            for (std::size_t i = 0; i < entries->size(); i += 2) {
                if (!(*entries)[i].as<Bytes>()) return false;
            }
            return true;
        };
        // The payload must be an array of even length with Bytes at every even index; otherwise
        // the dictionary is kept as an ordinary one and only its values are decoded.
        if (entries && marker == entriesMarker && entries->size() % 2 == 0 && keysAreData()) {
            DefaultsValue::Dictionary out;
            for (std::size_t i = 0; i < entries->size(); i += 2) {
                const Bytes& key = *(*entries)[i].as<Bytes>();
                // insert_or_assign lets a later duplicate key overwrite an earlier one instead of
                // failing.
                out.insert_or_assign(std::string(key.begin(), key.end()), decoded((*entries)[i + 1]));
            }
            return out;
        }
    }
    // Ordinary dictionaries, and marker-shaped ones that failed the shape checks, keep their keys,
    // and each of their values is decoded.
    DefaultsValue::Dictionary out;
    for (const auto& [key, item] : *dictionary) out.emplace(key, decoded(item));
    return out;
}

} // namespace kivo::DefaultsFileCoding
