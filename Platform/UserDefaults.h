#pragma once
// The user's preferences: a store of typed values under string keys. The typed getters give
// nothing when the key is missing or holds another type; no getter converts between types.
#include "Platform/DefaultsValue.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo {

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> get(const std::string& key) const = 0;
    virtual void set(const std::string& key, DefaultsValue value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual std::vector<std::string> keys() const = 0;  // sorted

    std::optional<bool> boolean(const std::string& key) const { return typed<bool>(key); }
    std::optional<std::int64_t> integer(const std::string& key) const { return typed<std::int64_t>(key); }
    std::optional<double> real(const std::string& key) const { return typed<double>(key); }
    std::optional<std::string> string(const std::string& key) const { return typed<std::string>(key); }
    std::optional<Bytes> data(const std::string& key) const { return typed<Bytes>(key); }
    std::optional<DefaultsValue::Date> date(const std::string& key) const { return typed<DefaultsValue::Date>(key); }
    std::optional<DefaultsValue::Array> array(const std::string& key) const { return typed<DefaultsValue::Array>(key); }
    std::optional<DefaultsValue::Dictionary> dictionary(const std::string& key) const {
        return typed<DefaultsValue::Dictionary>(key);
    }

private:
    template <typename T>
    std::optional<T> typed(const std::string& key) const {
        std::optional<DefaultsValue> value = get(key);
        if (!value) return std::nullopt;
        if (const T* held = value->as<T>()) return *held;
        return std::nullopt;
    }
};

} // namespace kivo
